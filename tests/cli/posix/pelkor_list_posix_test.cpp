// pelkor-list as a real process on POSIX: pipes, devices and /proc in the tree, names with
// control bytes, a terminal, signals, a full disk, another user, and the settings file found
// through $WINDIR.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "cli/exit_status_test.hpp"
#include "support/list_rules.hpp"
#include "support/pelkor_list_runner.hpp"
#include "support/posix/isolation.hpp"
#include "support/posix/special_entries.hpp"
#include "support/process.hpp"
#include "support/run_over.hpp"
#include "support/strict_json.hpp"
#include "support/suite_files.hpp"
#include "support/system.hpp"
#include "support/temp_tree.hpp"

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// The program under test as every user may start it. The build tree may lie where only its
// owner may enter (a clone in /root, or in a mktemp -d folder), and many tests here run the
// program as user nobody: they run it from a directory open to all, made once per test process
// and removed when the process ends. Every test process makes it, so a hard link (no bytes
// copied) is tried first; a copy only where the build tree is on another file system.
const std::string& ProgramForEveryUser() {
    static const TempTree place;
    static const std::string program = [] {
        const std::string path = place.Path("pelkor-list");
        std::error_code linkFailed;
        std::filesystem::create_hard_link(PELKOR_LIST_EXE, path, linkFailed);
        if (linkFailed) {
            std::filesystem::copy_file(PELKOR_LIST_EXE, path);
        }
        ::chmod(place.Root().c_str(), 0755);
        ::chmod(path.c_str(), 0755);
        return path;
    }();
    return program;
}
// Made before any test starts: a child that has already become nobody could not make it.
[[maybe_unused]] const std::string& kProgramMadeAtStart = ProgramForEveryUser();

// pelkor-list as RunCli runs it, from the place every user may reach.
ProcessResult RunAsAnyUser(const std::vector<std::string>& arguments, ProcessOptions options = {}) {
    std::vector<std::string> argv = {ProgramForEveryUser()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv, options);
}

// The cases only a POSIX tree can hold; the test is ExitStatusTest of pelkor_list_test.cpp.
const StatusCase kPosixStatusCases[] = {
    {"FifoToolAmongGoodOnes",
     [](const TempTree& t) {
         t.MakeDir("bin");
         MakeFifo(t.Path("bin/kplr.exe"));
         t.WriteFile("bin/kplmek.exe", ToolImage({"X kplmek"}));
     },
     3, [](const TempTree& t) { return std::vector{ScanOpenError(t.Path("bin/kplr.exe"))}; }},
    {"EndlessDevicesAsToolAndDefinition",
     [](const TempTree& t) {
         t.Symlink("/dev/zero", "bin/kplr.exe");
         t.Symlink("/dev/urandom", "gen/lkd1.kpd");
     },
     3,
     [](const TempTree& t) {
         return std::vector{ScanOpenError(t.Path("bin/kplr.exe")),
                            DefinitionOpenError(t.Path("gen/lkd1.kpd"))};
     }},
    {"ToolReadFails",
     [](const TempTree& t) {
         const std::string failing = FileWhoseReadsFail();
         if (failing.empty()) {
             GTEST_SKIP() << "no file of the kernel's own fails its reads here";
         }
         t.Symlink(failing, "bin/kplr.exe");
     },
     3, [](const TempTree& t) { return std::vector{ScanReadError(t.Path("bin/kplr.exe"))}; }},
    // Says it is empty, and would deliver 256 GiB if read on: read to its size, nothing.
    {"ToolThatSaysItIsEmptyButNeverEnds",
     [](const TempTree& t) { t.Symlink("/proc/self/pagemap", "bin/kplr.exe"); }, 0,
     [](const TempTree&) { return std::vector<std::string>{}; }},
    {"OnlyAConverterNamedWithLineFeed",
     [](const TempTree& t) {
         t.MakeDir("bin");
         MakeFifo(t.Path("bin/komf\nx.exe"));
     },
     1,
     [](const TempTree& t) {
         return std::vector{ScanOpenError(t.Path("bin/komf\nx.exe")), std::string(kNothingFound)};
     }},
};

INSTANTIATE_TEST_SUITE_P(PosixTrees, ExitStatusTest, ::testing::ValuesIn(kPosixStatusCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Markers and file names are the suite's bytes: on a terminal their control characters are
// shown, never obeyed; redirected, --print and the list file keep them as they are.
TEST(PelkorList, ControlCharactersReachNoTerminalRaw) {
    TempTree suite;
    const std::string marker = "XKPL \x1b]0;pwned\x07\x1b[2J";
    suite.WriteFile("bin/kplr.exe", ToolImage({marker}));
    suite.MakeDir("bin/komf\x1b[31m.exe");

    const auto terminal =
        RunAsAnyUser({"--print", suite.Root()}, With([](auto& o) { o.stdoutIsTerminal = true; }));
    EXPECT_EQ(terminal.exitStatus, 3);
    EXPECT_THAT(terminal.out, HasSubstr("  XKPL \\x1b]0;pwned\\x07\\x1b[2J\n"));
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(terminal.err,
              "pelkor-list: [" + suite.Path("bin/komf") + "\\x1b[31m.exe] Open Error !!\n");

    const auto piped = RunAsAnyUser({"--print", suite.Root()});
    EXPECT_THAT(piped.out, HasSubstr("  " + marker + "\n"));
    EXPECT_THAT(suite.ReadFile("version.lis"), HasSubstr(ExpectedMarkerLine(marker)));
}

// Whatever bytes the markers, names and versions hold, --json prints valid UTF-8 JSON.
TEST(PelkorList, HostileBytesGiveStrictJson) {
    TempTree tree;
    const std::string marker =
        "X \"quoted\" \\ back\x01\x1f\x7f \x81\x40 \x82 \xff\xfe \xe3\x81\x82 \n\r\t";
    tree.WriteFile("bin/kplr.exe", ToolImage({marker, "X \xef\xbf\xbf\xed\xa0\x80"}));
    tree.WriteFile("gen/lkd\xff\n\".kpd",
                   OtherDefinition("\x81\x82\x83\xfd", "\xa0\xe0\x80 \"\\="));
    tree.WriteFile("gen/mkd1.kmd", KomaDefinition("\x80\x81\x9f\xfc\x1a", "\xfd\x1a\x0d\x0a"));
    tree.MakeDir("bin/komf\xc0\xaf.exe");
    const auto result = RunAsAnyUser({"--json", tree.Root()});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_TRUE(IsStrictJson(result.out)) << result.out;
    EXPECT_THAT(result.out, HasSubstr("\"outcome\":\"found\""));
}

TEST(PelkorList, WithoutADirectoryTheSettingsFileDecides) {
    TempTree suite, scratch;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    scratch.WriteFile("windir/rivazivu.ini", "[SYSTEM]\r\nPATH=" + suite.Root() + "/BIN\r\n");
    const auto result =
        RunAsAnyUser({}, With([&](auto& o) { o.extraEnv = {"WINDIR=" + scratch.Path("windir")}; }));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
}

// The directory of the C library's converter modules: "gconv" beside the library itself.
std::string ConverterDirectory() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&::iconv_open), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname);
    return (library.parent_path() / "gconv").string();
}

// The list's bytes as a system without a CP932 table writes them: each double-byte character
// becomes "?", ASCII and half-width katakana stay.
std::string WithoutDoubleByteCharacters(std::string_view sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            out.push_back('?');
            ++i;  // its trail byte
        } else {
            out.push_back(sjis[i]);
        }
    }
    return out;
}

// With the converter modules hidden under an empty file system, iconv has no CP932: the list
// is still written, each character the program cannot convert as "?", and the report shows the
// suite's double-byte text as U+FFFD, rather than the program ending.
TEST(PelkorList, WithoutTheSystemsCp932TableStillWritesTheList) {
    const std::string modules = ConverterDirectory();
    if (modules.empty() || !std::filesystem::is_directory(modules)) {
        GTEST_SKIP() << "no converter module directory found beside the C library";
    }
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.WriteFile("bin/kplmek.exe", ToolImage({"XMEK \x83\x5C"}));
    const auto run = testing_support::RunIsolated(
        [&] {
            std::string why = testing_support::EnterPrivateMounts();
            return why.empty() ? testing_support::MountSmallTmpfs(modules, 4096) : why;
        },
        [&] {
            if (::iconv_open("CP932", "UTF-8") != reinterpret_cast<iconv_t>(-1)) {
                return std::string("iconv still has CP932");
            }
            const auto list = RunCli({"-o", "-", suite.Root()});
            const auto json = RunCli({"--json", "-o", suite.Path("json.lis"), suite.Root()});
            return std::to_string(list.exitStatus) + " " + std::to_string(json.exitStatus) + "\n" +
                   list.err + json.err + "\n" + list.out + "\x01" + json.out;
        });
    if (!run.available) {
        GTEST_SKIP() << "cannot hide the converter modules here (" << run.why << ")";
    }
    const std::size_t split = run.reply.find('\x01');
    ASSERT_NE(split, std::string::npos) << run.reply;
    // Markers keep the suite's own bytes; only the program's texts are converted.
    const std::string expected = WithoutDoubleByteCharacters(SmallSuiteList()) +
                                 ExpectedMarkerLine(std::string_view("XMEK \x83\x5C"));
    EXPECT_EQ(run.reply.substr(0, split), "0 0\n\n" + expected);
    EXPECT_THAT(run.reply.substr(split + 1), HasSubstr("\"XMEK \xEF\xBF\xBD\""));
}

// A crafted settings file: HOME holds a NUL, after which a file the list must never touch.
TEST(PelkorList, ASettingsValueEndsAtItsNul) {
    TempTree suite, scratch;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    scratch.WriteFile("victim.txt", "must stay");
    scratch.WriteFile("windir/rivazivu.ini", "[SYSTEM]\nHOME=" + suite.Root() +
                                                 std::string(1, '\0') + scratch.Path("victim.txt") +
                                                 "\n");
    const auto result =
        RunAsAnyUser({}, With([&](auto& o) { o.extraEnv = {"WINDIR=" + scratch.Path("windir")}; }));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(scratch.ReadFile("victim.txt"), "must stay");
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
}

// No directory given, no settings file, and a current directory that has been removed: the
// usage error of an empty argument, never a list in the root directory. Run as another user,
// so that a faulty program could not write into the root directory.
TEST(PelkorList, AGoneCurrentDirectoryIsAUsageError) {
    TempTree scratch;
    scratch.MakeDir("gone");
    const std::vector<std::string> env = {"WINDIR=" + scratch.Path("no-windir"),
                                          "XDG_CONFIG_HOME=" + scratch.Path("no-config"),
                                          "HOME=" + scratch.Path("no-home")};
    const auto run = RunIsolated(
        [&]() -> std::string {
            if (::chdir(scratch.Path("gone").c_str()) != 0 ||
                ::rmdir(scratch.Path("gone").c_str()) != 0) {
                return "cannot remove the current directory";
            }
            return BecomeNobody();
        },
        [&] {
            const auto result = RunAsAnyUser({}, With([&](auto& o) { o.extraEnv = env; }));
            const auto empty = RunAsAnyUser({""}, With([&](auto& o) { o.extraEnv = env; }));
            return std::to_string(result.exitStatus) + "\n" + result.err +
                   std::to_string(empty.exitStatus) + "\n" + empty.err;
        });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    const std::string tryHelp = "Try 'pelkor-list --help' for more information.\n";
    EXPECT_EQ(run.reply,
              "2\npelkor-list: no install directory given, and none found in "
              "rivazivu.ini or as the current directory\n" +
                  tryHelp + "2\npelkor-list: the install directory given is empty\n" + tryHelp);
}

// A suite installed by another user: the list goes into the user's documents folder, stderr
// says where, the status is the usual one, and --json names the list where it is.
TEST(PelkorList, AnInstallDirTheUserMayNotWriteGivesAListInTheDocuments) {
    TempTree tree;
    tree.WriteFile("suite/bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    tree.MakeDir("home/Dokumente");
    tree.WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("suite").c_str(), 0555);
    ::chmod(tree.Path("home/Dokumente").c_str(), 0777);
    const std::vector<std::string> env = {"HOME=" + tree.Path("home"),
                                          "XDG_CONFIG_HOME=" + tree.Path("config")};
    const auto run = RunIsolated(BecomeNobody, [&] {
        const auto plain =
            RunAsAnyUser({tree.Path("suite")}, With([&](auto& o) { o.extraEnv = env; }));
        const std::string list = StoredBytes(tree.Path("home/Dokumente/version.lis"));
        const auto json =
            RunAsAnyUser({"--json", tree.Path("suite")}, With([&](auto& o) { o.extraEnv = env; }));
        return std::to_string(plain.exitStatus) + "\n" + plain.err + plain.out + list + "\n" +
               std::to_string(json.exitStatus) + "\n" + json.out;
    });
    ::chmod(tree.Path("suite").c_str(), 0755);
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    const std::string listPath = tree.Path("home/Dokumente/version.lis");
    const std::string note = StderrLine("ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘに書き込めないため、ﾊﾞｰｼﾞｮﾝﾘｽﾄを " +
                                        listPath + " に作成しました。\n");
    const std::string prefix = "0\n" + note + SmallSuiteList() + "\n0\n";
    ASSERT_EQ(run.reply.substr(0, prefix.size()), prefix);
    const std::string json = run.reply.substr(prefix.size());
    EXPECT_TRUE(IsStrictJson(json)) << json;
    EXPECT_THAT(json, HasSubstr("\"listPath\":\"" + listPath + "\""));
    EXPECT_FALSE(tree.Exists("suite/version.lis"));
}

// A pipe, or a link to an endless device, under the settings file's name is passed over like a
// missing file: the run neither hangs nor runs out of memory, and takes the next place.
TEST(PelkorList, ASettingsFileThatIsNoFileIsPassedOver) {
    TempTree suite, scratch;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    scratch.WriteFile("config/rivazivu.ini", "[SYSTEM]\nHOME=" + suite.Root() + "\n");
    scratch.MakeDir("fifo");
    MakeFifo(scratch.Path("fifo/rivazivu.ini"));
    scratch.Symlink("/dev/zero", "zero/rivazivu.ini");
    for (const char* windir : {"fifo", "zero"}) {
        ::unlink(suite.Path("version.lis").c_str());
        const auto result =
            RunAsAnyUser({}, With([&](auto& o) {
                             o.extraEnv = {"WINDIR=" + scratch.Path(windir),
                                           "XDG_CONFIG_HOME=" + scratch.Path("config")};
                             o.timeoutSeconds = 20;
                         }));
        ASSERT_FALSE(result.timedOut) << windir;
        EXPECT_EQ(result.exitStatus, 0) << windir << result.err;
        EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList()) << windir;
    }
}

// With stderr closed, the list would take descriptor 2 and with it every message.
// A run killed half-way leaves the previous list as it was. The run is held at its first
// message by a stderr pipe that is already full, then killed.
TEST(PelkorList, AKilledRunLeavesThePreviousList) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.MakeDir("bin/kplmek.exe");  // its open error is the first message
    suite.WriteFile("version.lis", "the previous list");
    int full[2];
    ASSERT_EQ(::pipe2(full, O_NONBLOCK | O_CLOEXEC), 0);
    const std::string stuffing(4096, 's');
    while (::write(full[1], stuffing.data(), stuffing.size()) > 0) {
    }
    ::fcntl(full[1], F_SETFL, 0);  // the child blocks on it

    ChildProcess child({ProgramForEveryUser(), suite.Root()},
                       With([&](auto& o) { o.stderrFd = full[1]; }));
    // The new list is begun beside the old one before the first file is scanned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto entries = [&] {
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(suite.Root());
             it != std::filesystem::directory_iterator(); ++it) {
            ++n;
        }
        return n;
    };
    while (entries() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(entries(), 3u) << "bin, version.lis and the list being written";
    child.Kill(SIGKILL);
    const auto result = child.Wait();
    ::close(full[0]);
    ::close(full[1]);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(suite.ReadFile("version.lis"), "the previous list");
}

// A run told to terminate removes the list it had begun; the previous one stays.
TEST(PelkorList, ATerminatedRunLeavesNoTemporaryFile) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.MakeDir("bin/kplmek.exe");
    suite.WriteFile("version.lis", "the previous list");
    int full[2];
    ASSERT_EQ(::pipe2(full, O_NONBLOCK | O_CLOEXEC), 0);
    const std::string stuffing(4096, 's');
    while (::write(full[1], stuffing.data(), stuffing.size()) > 0) {
    }
    ::fcntl(full[1], F_SETFL, 0);
    ChildProcess child({ProgramForEveryUser(), suite.Root()},
                       With([&](auto& o) { o.stderrFd = full[1]; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::distance(std::filesystem::directory_iterator(suite.Root()),
                         std::filesystem::directory_iterator()) < 3 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    child.Kill(SIGTERM);
    const auto result = child.Wait();
    ::close(full[0]);
    ::close(full[1]);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(suite.ReadFile("version.lis"), "the previous list");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(suite.Root()),
                            std::filesystem::directory_iterator()),
              2);
}

// The disk fills up under the list: status 2, the write error, and the previous list kept.
TEST(PelkorList, AFullDiskIsTwoAndKeepsThePreviousList) {
    TempTree tree;
    tree.MakeDir("suite");
    const std::string suite = tree.Path("suite");
    const auto run = RunIsolated(
        [&] {
            std::string why = EnterPrivateMounts();
            return why.empty() ? MountSmallTmpfs(suite, 64 * 1024) : why;
        },
        [&] {
            WriteFileBytes(suite + "/version.lis", "the previous list");
            std::filesystem::create_directories(suite + "/bin");
            WriteFileBytes(suite + "/bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
            const int fd = ::open((suite + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string chunk(4096, 'f');
            while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
            }
            ::close(fd);
            const auto result = RunAsAnyUser({"--print", suite});
            return std::to_string(result.exitStatus) + "\n" + result.out + result.err +
                   StoredBytes(suite + "/version.lis") + "\n" +
                   std::to_string(std::distance(std::filesystem::directory_iterator(suite),
                                                std::filesystem::directory_iterator()));
        });
    if (!run.available) {
        GTEST_SKIP() << "no small file system here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply,
              "2\n" + StderrLine(ListWriteError(suite + "/version.lis")) + "the previous list\n3");
}

// A tool of 1 TiB that holds a few KiB on disk is passed through at once.
TEST(PelkorList, ASparseToolOfATebibyteIsListed) {
    TempTree suite;
    suite.MakeDir("bin");
    const std::int64_t size = std::int64_t{1} << 40;
    MakeSparseFile(suite.Path("bin/kplr.exe"), size,
                   {{0, MarkerBytes("XFIRST")}, {size - 64, MarkerBytes("XAFTER THE HOLE")}});
    const auto result = RunAsAnyUser({suite.Root()}, With([](auto& o) { o.timeoutSeconds = 60; }));
    ASSERT_FALSE(result.timedOut) << "the holes were read";
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(suite.ReadFile("version.lis"), ExpectedBanner() + ExpectedProductHeading(0) +
                                                 ExpectedMarkerLine("XFIRST") +
                                                 ExpectedMarkerLine("XAFTER THE HOLE"));
}

// bin there but unreadable: the suite may well be there, so nothing found is no answer.
TEST(PelkorList, AnUnreadableBinIsThreeNotNothingFound) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    ::chmod(suite.Root().c_str(), 0777);
    ::chmod(suite.Path("bin").c_str(), 0311);
    const auto run = RunIsolated(BecomeNobody, [&] {
        const auto result = RunAsAnyUser({suite.Root()});
        return std::to_string(result.exitStatus) + "\n" + result.err;
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "3\n" + StderrLine(ScanOpenError(suite.Path("bin"))) +
                             StderrLine(std::string(kNothingFound)));
}

// A pipe that is already full: a child given its writing end as stderr stops at its first
// message until it is killed.
class FullPipe {
public:
    FullPipe() {
        if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2");
        }
        const std::string stuffing(4096, 's');
        while (::write(fds_[1], stuffing.data(), stuffing.size()) > 0) {
        }
        ::fcntl(fds_[1], F_SETFL, 0);  // the child blocks on it
    }
    ~FullPipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
    int WriteEnd() const { return fds_[1]; }

private:
    int fds_[2];
};

// Waits, ten seconds at most, until the process stands in a write to a pipe (its first
// message, on a full pipe).
bool WaitUntilHeldAtAPipe(int pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
        std::string where;
        std::getline(wchan, where);
        if (where.find("pipe_write") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::set<std::string> EntryNames(const std::string& dir) {
    const auto names = DirectoryEntries(dir);
    return std::set<std::string>(names.begin(), names.end());
}

// A suite whose first message (kplmek.exe is a directory) comes after the list was begun.
void MakeSuiteWithAMessage(const TempTree& suite) {
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}));
    suite.MakeDir("bin/kplmek.exe");
    suite.WriteFile("version.lis", "the previous list");
}

// Whatever signal ends a run, it removes the list it had begun; the previous one stays, and the
// signal ends the run as it would have. (Before, only SIGTERM, SIGINT, SIGHUP and SIGQUIT were
// caught: SIGPIPE, the alarms, the user signals and an abort left the file behind.)
class EndedRunTest : public ::testing::TestWithParam<int> {};

TEST_P(EndedRunTest, LeavesThePreviousListAndNoTemporaryFile) {
    TempTree suite;
    MakeSuiteWithAMessage(suite);
    // SIGQUIT and SIGABRT would leave a core file.
    struct rlimit core {};
    ::getrlimit(RLIMIT_CORE, &core);
    const struct rlimit none = {0, core.rlim_max};
    ::setrlimit(RLIMIT_CORE, &none);
    FullPipe full;
    ChildProcess child({ProgramForEveryUser(), suite.Root()},
                       With([&](auto& o) { o.stderrFd = full.WriteEnd(); }));
    const bool held = WaitUntilHeldAtAPipe(child.Id());
    const std::size_t begun = EntryNames(suite.Root()).size();
    child.Kill(GetParam());
    const auto result = child.Wait();
    ::setrlimit(RLIMIT_CORE, &core);
    ASSERT_TRUE(held) << "the run never reached its first message";
    EXPECT_EQ(begun, 3u) << "bin, version.lis and the list being written";
    EXPECT_EQ(result.signal, GetParam());
    EXPECT_EQ(suite.ReadFile("version.lis"), "the previous list");
    EXPECT_EQ(EntryNames(suite.Root()), (std::set<std::string>{"bin", "version.lis"}));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, EndedRunTest,
                         ::testing::Values(SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGIO, SIGABRT,
                                           SIGRTMIN, SIGRTMAX),
                         [](const auto& info) {
                             const char* name = ::sigabbrev_np(info.param);
                             return name != nullptr ? std::string(name)
                                                    : "SIG" + std::to_string(info.param);
                         });

// What a run killed outright (SIGKILL: nothing can be done then) left beside the list, the
// next run removes.
TEST(PelkorList, ALaterRunRemovesWhatAKilledRunLeft) {
    TempTree suite;
    MakeSuiteWithAMessage(suite);
    {
        FullPipe full;
        ChildProcess child({ProgramForEveryUser(), suite.Root()},
                           With([&](auto& o) { o.stderrFd = full.WriteEnd(); }));
        ASSERT_TRUE(WaitUntilHeldAtAPipe(child.Id()));
        child.Kill(SIGKILL);
        child.Wait();
    }
    ASSERT_EQ(EntryNames(suite.Root()).size(), 3u) << "the killed run's file is left";
    const auto result = RunAsAnyUser({suite.Root()});
    EXPECT_EQ(result.exitStatus, 3) << result.err;
    EXPECT_EQ(EntryNames(suite.Root()), (std::set<std::string>{"bin", "version.lis"}));
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
}

// A list beyond the file-size limit is a failed write like any other: the write error, status
// 2, the previous list kept and the new file removed (the limit's signal used to end the run
// and leave the file behind).
TEST(PelkorList, AFileSizeLimitIsAWriteErrorAndKeepsThePreviousList) {
    TempTree suite;
    const std::string text(200, '.');
    const std::string a = "XA" + text, b = "XB" + text, c = "XC" + text, d = "XD" + text,
                      e = "XE" + text, f = "XF" + text;
    suite.WriteFile("bin/kplr.exe", ToolImage({a, b, c, d, e, f}));  // a list of 1.5 KiB
    suite.WriteFile("version.lis", "the previous list");
    const auto run = RunIsolated(
        [] {
            const struct rlimit limit = {1024, 1024};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string()
                                                          : std::string("setrlimit failed");
        },
        [&] {
            const auto result = RunAsAnyUser({suite.Root()});
            return std::to_string(result.exitStatus) + "\n" + result.err;
        });
    if (!run.available) {
        GTEST_SKIP() << run.why;
    }
    EXPECT_EQ(run.reply, "2\n" + StderrLine(ListWriteError(suite.Path("version.lis"))));
    EXPECT_EQ(suite.ReadFile("version.lis"), "the previous list");
    EXPECT_EQ(EntryNames(suite.Root()), (std::set<std::string>{"bin", "version.lis"}));
}

// As user nobody in an install directory nobody may not create in, holding a list nobody may
// write, the list is written in place. A run killed or told to end while held at its first
// message leaves the previous list whole (it used to have emptied it already).
TEST(PelkorList, AKilledRunInPlaceLeavesThePreviousList) {
    TempTree suite;
    MakeSuiteWithAMessage(suite);
    ::chmod(suite.Root().c_str(), 0755);
    ::chmod(suite.Path("version.lis").c_str(), 0666);
    const auto run = RunIsolated(BecomeNobody, [&] {
        std::string reply;
        for (const int signal : {SIGKILL, SIGTERM}) {
            FullPipe full;
            ChildProcess child({ProgramForEveryUser(), suite.Root()},
                               With([&](auto& o) { o.stderrFd = full.WriteEnd(); }));
            if (!WaitUntilHeldAtAPipe(child.Id())) {
                return std::string("never reached its first message");
            }
            child.Kill(signal);
            child.Wait();
            reply += StoredBytes(suite.Path("version.lis")) + "; ";
        }
        const auto result = RunAsAnyUser({suite.Root()});
        return reply + std::to_string(result.exitStatus);
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "the previous list; the previous list; 3");
    EXPECT_EQ(suite.ReadFile("version.lis"), SmallSuiteList());
    EXPECT_EQ(EntryNames(suite.Root()), (std::set<std::string>{"bin", "version.lis"}));
}

// Ten runs at once over one install directory, three times over, while a tool comes and goes:
// whichever path the runs take, the list after them is the whole list of one of them, never a
// mixture (lists written in place at once used to hold parts of several, and thousands of NUL
// bytes). The runs are user nobody's: in place where nobody may not create files beside the
// list, replaced where nobody may.
class ConcurrentRunsTest : public ::testing::TestWithParam<bool> {};

TEST_P(ConcurrentRunsTest, LeaveTheWholeListOfOneRun) {
    const bool inPlace = GetParam();
    TempTree suite;
    // A lead tool of some MiB keeps each run busy between the start of its list and its end,
    // and the tool that comes and goes, between two that stay, makes the list 5 KiB longer:
    // runs overlap, and their lists differ in length and are written in more than one piece.
    suite.WriteFile("bin/kplr.exe", ToolImage({"XKPL-R V2.10"}) + std::string(8 << 20, 'z'));
    suite.WriteFile("bin/kplsav.exe", ToolImage({"XKPLSAV V1.00"}));
    // Longer than any list of the runs, so that a list cut short or overwritten in part shows.
    suite.WriteFile("version.lis", std::string(16000, 'o'));
    ::chmod(suite.Root().c_str(), inPlace ? 0755 : 0777);
    ::chmod(suite.Path("version.lis").c_str(), 0666);
    const std::string text(200, '.');
    const std::string a = "XA" + text, b = "XB" + text, c = "XC" + text, d = "XD" + text;
    const std::string tool =
        ToolImage({a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d});
    std::string toolLines;
    for (int i = 0; i < 6; ++i) {
        toolLines += ExpectedMarkerLine(a) + ExpectedMarkerLine(b) + ExpectedMarkerLine(c) +
                     ExpectedMarkerLine(d);
    }
    const std::string last = ExpectedMarkerLine("XKPLSAV V1.00");
    const std::set<std::string> wholeLists = {SmallSuiteList() + last,
                                              SmallSuiteList() + toolLines + last};

    // The tool appears whole (renamed into place) and disappears, in a process of its own: a
    // thread of the test process would be allocating while the runs' processes are forked off,
    // and a child forked then may inherit an allocator lock that nothing ever releases.
    const std::string hidden = suite.Path("bin/.kplmek"), shown = suite.Path("bin/kplmek.exe");
    const pid_t comings = ::fork();
    ASSERT_GE(comings, 0);
    if (comings == 0) {
        const timespec pause{0, 1000000};
        for (;;) {
            const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                ::write(fd, tool.data(), tool.size()) != static_cast<ssize_t>(tool.size()) ||
                ::close(fd) != 0 || ::rename(hidden.c_str(), shown.c_str()) != 0) {
                ::_exit(1);
            }
            ::nanosleep(&pause, nullptr);
            ::unlink(shown.c_str());
            ::nanosleep(&pause, nullptr);
        }
    }
    const auto run = RunIsolated(BecomeNobody, [&] {
        std::string reply;
        for (int round = 0; round < 3; ++round) {
            std::vector<std::unique_ptr<ChildProcess>> runs;
            for (int i = 0; i < 10; ++i) {
                runs.push_back(std::make_unique<ChildProcess>(
                    std::vector<std::string>{ProgramForEveryUser(), suite.Root()}));
            }
            for (auto& child : runs) {
                const auto result = child->Wait();
                if (result.exitStatus != 0 && result.exitStatus != 3) {
                    reply +=
                        "a run ended with " + std::to_string(result.exitStatus) + ": " + result.err;
                }
            }
            const std::string list = StoredBytes(suite.Path("version.lis"));
            if (wholeLists.count(list) == 0) {
                reply += "round " + std::to_string(round) + ": a list of no single run (" +
                         std::to_string(list.size()) + " bytes, " +
                         std::to_string(std::count(list.begin(), list.end(), '\0')) +
                         " NUL bytes)\n";
            }
        }
        return reply;
    });
    ::kill(comings, SIGKILL);
    int comingsStatus = 0;
    ::waitpid(comings, &comingsStatus, 0);
    EXPECT_TRUE(WIFSIGNALED(comingsStatus)) << "the tool's comings and goings stopped early";
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "");
    EXPECT_EQ(EntryNames(suite.Root()), (std::set<std::string>{"bin", "version.lis"}));
}

INSTANTIATE_TEST_SUITE_P(ListPaths, ConcurrentRunsTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "InPlace" : "Replaced");
});

// The names in a directory, sorted.
std::vector<std::string> SortedEntries(const std::string& path) {
    auto names = DirectoryEntries(path);
    std::sort(names.begin(), names.end());
    return names;
}

// A tool of nothing but short markers: count markers "@(#) X", each ended by its NUL.
std::string ShortMarkers(std::size_t count) {
    std::string image;
    image.reserve(count * 7);
    for (std::size_t i = 0; i < count; ++i) {
        image.append("@(#) X", 7);  // with its NUL
    }
    return image;
}

// Whether out is the report of a suite whose one tool, kplr.exe, holds count markers "X":
// the run's categories, then the list's sections, each with the count markers. Checked piece
// by piece, so that no second copy of a report of millions of markers is needed.
bool IsShortMarkersReport(std::string_view out, const std::string& root, std::size_t count) {
    const auto take = [&out](std::string_view piece) {
        if (!out.starts_with(piece)) {
            return false;
        }
        out.remove_prefix(piece.size());
        return true;
    };
    const auto markers = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            if (!take(i == 0 ? "\"X\"" : ",\"X\"")) {
                return false;
            }
        }
        return true;
    };
    return take("{\"installDir\":\"" + root + "\",\"listPath\":\"" + root +
                "/version.lis\",\"outcome\":\"found\",\"found\":true,\"categories\":[{\"index\":0,"
                "\"name\":\"ＫＰＬ－Ｒ\",\"tools\":[{\"file\":\"kplr.exe\",\"readable\":true,"
                "\"markers\":[") &&
           markers() &&
           take(
               "]}],\"definitions\":[]}],\"converters\":[],\"failures\":[],\"format\":"
               "\"pelkor-version-list\",\"formatVersion\":1,\"program\":\"pelkor-list V1.2 "
               "(8a21)\",\"sections\":[{\"section\":0,\"name\":\"ＫＰＬ－Ｒ\",\"markers\":[") &&
           markers() && take("],\"definitions\":[]}],\"failureRecords\":[]}\n") && out.empty();
}

// --json keeps memory bounded whatever a tool holds: the report is written to scratch files
// as the run goes. Under an address-space limit of 96 MiB, a tool of 3.5 million markers
// (24 MiB) is reported whole; it took some 180 MiB and ended in bad_alloc, leaving the new
// list's temporary file behind.
TEST(PelkorList, JsonOfMillionsOfMarkersStaysWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit here";
#else
    TempTree suite;
    const std::size_t count = 3'500'000;
    suite.WriteFile("bin/kplr.exe", ShortMarkers(count));
    const auto run = RunIsolated(
        [] {
            const rlimit limit{96 << 20, 96 << 20};
            return ::setrlimit(RLIMIT_AS, &limit) == 0 ? std::string()
                                                       : std::string("setrlimit failed");
        },
        [&] {
            const auto result = RunAsAnyUser({"--json", suite.Root()},
                                             With([](auto& o) { o.timeoutSeconds = 120; }));
            return std::to_string(result.exitStatus) + "\n" + result.err +
                   (IsShortMarkersReport(result.out, suite.Root(), count)
                        ? std::string("the whole report")
                        : "a report of " + std::to_string(result.out.size()) + " bytes");
        });
    if (!run.available) {
        GTEST_SKIP() << "no address-space limit here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "0\nthe whole report");
    EXPECT_EQ(SortedEntries(suite.Root()), (std::vector<std::string>{"bin", "version.lis"}))
        << "no temporary file left";
#endif
}

// Where no scratch file can be made, a large report cannot be kept: pelkor-list says so and
// ends with 2, printing none of it rather than a part that passes for the whole; the list
// itself is written, and nothing is left beside it.
TEST(PelkorList, JsonWithoutRoomForItsScratchFilesIsTwo) {
    TempTree suite;
    suite.WriteFile("bin/kplr.exe", ShortMarkers(400'000));
    const auto result =
        RunAsAnyUser({"--json", suite.Root()},
                     With([&](auto& o) { o.extraEnv = {"TMPDIR=" + suite.Path("missing")}; }));
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pelkor-list: cannot keep the JSON report: " +
                              std::string(std::strerror(ENOENT)) + "\n");
    EXPECT_EQ(SortedEntries(suite.Root()), (std::vector<std::string>{"bin", "version.lis"}));
    // With room, the same report is printed whole.
    const auto printed = RunAsAnyUser({"--json", suite.Root()});
    EXPECT_EQ(printed.exitStatus, 0);
    EXPECT_TRUE(IsShortMarkersReport(printed.out, suite.Root(), 400'000));
}

}  // namespace
