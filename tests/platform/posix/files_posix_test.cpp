// The file access of the run on POSIX: only regular files are ever opened, holes of sparse
// files are passed over, and the list keeps its mode, replaces a link, and survives a full
// disk or a directory it may not create in, where it is written in place whole or not at all.
// Pipes, sockets, devices, modes, locks, mount namespaces and other users are POSIX's own.
#include <fcntl.h>
#include <limits.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "platform/files.hpp"
#include "platform/list_output.hpp"
#include "support/list_writing.hpp"
#include "support/posix/isolation.hpp"
#include "support/posix/special_entries.hpp"
#include "support/run_over.hpp"
#include "support/suite_files.hpp"
#include "support/temp_tree.hpp"

namespace {

using testing_support::Entries;
using testing_support::TempTree;
using testing_support::WriteList;

// Watches one directory entry's inode for opens, whoever makes them.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    // True when the entry has been opened since the watch began. Events are queued at the
    // open itself, so nothing needs waiting for.
    bool Opened() const {
        char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

TEST(SystemFileSystem, ReadsRegularFilesAndLinksToThem) {
    TempTree tree;
    tree.WriteFile("file", "abc");
    ::chmod(tree.Path("file").c_str(), 0444);  // read-only files stay readable
    tree.Symlink(tree.Path("file"), "link");
    auto file = platform::SystemFileSystem().OpenBinary(tree.Path("link"));
    ASSERT_NE(file, nullptr);
    char buffer[8];
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 3);
    EXPECT_NE(platform::SystemFileSystem().OpenText(tree.Path("file")), nullptr);
}

struct SpecialEntry {
    const char* label;
    // Makes the entry at path; false when this system does not let the test make it.
    std::function<bool(const TempTree&, const std::string&)> make;
    friend void PrintTo(const SpecialEntry& e, std::ostream* os) { *os << e.label; }
};

// The entries that are no links come first.
const SpecialEntry kSpecialEntries[] = {
    {"Directory",
     [](const TempTree&, const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    {"Fifo", [](const TempTree&, const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
    {"Socket",
     [](const TempTree&, const std::string& p) {
         testing_support::MakeSocket(p);
         return true;
     }},
    {"CharacterDevice",
     [](const TempTree&, const std::string& p) { return testing_support::MakeNullDevice(p); }},
    {"LinkToCharacterDevice",
     [](const TempTree& t, const std::string& p) {
         return testing_support::MakeNullDevice(t.Path("device")) &&
                ::symlink(t.Path("device").c_str(), p.c_str()) == 0;
     }},
    {"LinkToFifo",
     [](const TempTree& t, const std::string& p) {
         return ::mkfifo(t.Path("fifo").c_str(), 0600) == 0 &&
                ::symlink(t.Path("fifo").c_str(), p.c_str()) == 0;
     }},
    {"DanglingLink",
     [](const TempTree& t, const std::string& p) {
         return ::symlink(t.Path("nowhere").c_str(), p.c_str()) == 0;
     }},
};

class SpecialEntryTest : public ::testing::TestWithParam<SpecialEntry> {};

// Only regular files are read, and nothing else is even opened: the open of a device runs its
// driver, and that of a pipe wakes a writer waiting for a reader.
TEST_P(SpecialEntryTest, IsNeverOpenedForReading) {
    TempTree tree;
    const std::string path = tree.Path("entry");
    if (!GetParam().make(tree, path)) {
        GTEST_SKIP() << "cannot make a " << GetParam().label << " here";
    }
    struct stat target {};
    const bool hasTarget = ::stat(path.c_str(), &target) == 0;
    std::unique_ptr<OpenWatch> watch;
    if (hasTarget) {
        watch = std::make_unique<OpenWatch>(path);
    }
    auto& files = platform::SystemFileSystem();
    EXPECT_EQ(files.OpenBinary(path), nullptr);
    EXPECT_EQ(files.OpenText(path), nullptr);
    if (watch && !S_ISDIR(target.st_mode)) {
        EXPECT_FALSE(watch->Opened()) << "the entry was opened before its type was checked";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialEntryTest, ::testing::ValuesIn(kSpecialEntries),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SystemFileSystem, PassesOverTheHolesOfASparseFile) {
    TempTree tree;
    const std::int64_t size = std::int64_t{1} << 40;  // 1 TiB, of which 8 KiB are stored
    testing_support::MakeSparseFile(
        tree.Path("sparse"), size,
        {{0, std::string(4096, 'a')}, {size - 4096, std::string(4096, 'z')}});
    auto file = platform::SystemFileSystem().OpenBinary(tree.Path("sparse"));
    ASSERT_NE(file, nullptr);
    std::vector<char> buffer(4096);
    EXPECT_EQ(file->SkipHole(), 0) << "data stands at the start";
    ASSERT_EQ(file->Read(buffer.data(), buffer.size()), 4096);
    const std::int64_t hole = file->SkipHole();
    if (hole == 0) {
        GTEST_SKIP() << "this file system does not report holes";
    }
    EXPECT_EQ(hole, size - 8192);
    ASSERT_EQ(file->Read(buffer.data(), buffer.size()), 4096);
    EXPECT_EQ(buffer.front(), 'z');
    EXPECT_EQ(file->SkipHole(), 0) << "at the end of the file";

    // A hole that runs to the end of the file is passed over too; the file system stores the
    // data it has in whole blocks.
    testing_support::MakeSparseFile(tree.Path("tail"), size, {{0, "head"}});
    auto tail = platform::SystemFileSystem().OpenBinary(tree.Path("tail"));
    ASSERT_EQ(tail->Read(buffer.data(), buffer.size()), 4096);
    EXPECT_EQ(tail->SkipHole(), size - 4096);
    EXPECT_EQ(tail->Read(buffer.data(), buffer.size()), 0);
}

// Reads everything a file opened for reading delivers, passing over holes as the scanner does.
std::string ReadWhole(platform::InputFile& file, std::int64_t* skipped = nullptr) {
    std::string bytes;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const std::int64_t hole = file.SkipHole();
        if (skipped != nullptr) {
            *skipped += hole;
        }
        bytes.append(static_cast<std::size_t>(hole), '\0');
        const long n = file.Read(buffer.data(), buffer.size());
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// A file is read to the size it had when it was opened: /proc/self/pagemap says it holds
// nothing and would deliver 256 GiB; a file that grows meanwhile keeps its first size.
TEST(SystemFileSystem, ReadsNoFurtherThanTheSizeAtTheOpen) {
    TempTree tree;
    tree.Symlink("/proc/self/pagemap", "pagemap");
    auto pagemap = platform::SystemFileSystem().OpenBinary(tree.Path("pagemap"));
    ASSERT_NE(pagemap, nullptr) << "a regular file of the kernel's own";
    char buffer[4096];
    EXPECT_EQ(pagemap->Read(buffer, sizeof buffer), 0);

    tree.WriteFile("growing", "0123456789");
    auto growing = platform::SystemFileSystem().OpenBinary(tree.Path("growing"));
    ASSERT_NE(growing, nullptr);
    EXPECT_EQ(growing->Read(buffer, 4), 4);
    std::ofstream(testing_support::FsPath(tree.Path("growing")), std::ios::app) << "grown";
    EXPECT_EQ(ReadWhole(*growing), "456789");
    ASSERT_TRUE(growing->Seek(8));
    EXPECT_EQ(growing->Read(buffer, sizeof buffer), 2) << "a position inside the first size";
    ASSERT_TRUE(growing->Seek(12));
    EXPECT_EQ(growing->Read(buffer, sizeof buffer), 0) << "a position beyond it";
}

// Another process switches name between a regular file and a link to a device as fast as it
// can while it is opened opens times: "" when the device was never opened and every open
// delivered the file's bytes, else what went wrong.
std::string OpenWhileTheNameIsSwitched(const TempTree& tree, int opens) {
    const std::string device = tree.Path("device");
    const std::string regular = tree.Path("regular");
    const std::string name = tree.Path("kplr.exe");
    const std::string content = "@(#) XREGULAR";
    tree.WriteFile("regular", content);
    if (::link(regular.c_str(), name.c_str()) != 0) {
        return "cannot link the file";
    }
    OpenWatch watch(device);
    // The switcher only makes system calls: a child forked from threads must not allocate.
    const std::string toDevice = name + ".d";
    const std::string toFile = name + ".f";
    const pid_t switcher = ::fork();
    if (switcher == 0) {
        for (;;) {
            (void)!::symlink(device.c_str(), toDevice.c_str());
            ::rename(toDevice.c_str(), name.c_str());
            (void)!::link(regular.c_str(), toFile.c_str());
            ::rename(toFile.c_str(), name.c_str());
        }
    }
    int opened = 0;
    int refused = 0;
    std::string fault;
    for (int i = 0; i < opens && fault.empty(); ++i) {
        auto file = platform::SystemFileSystem().OpenBinary(name);
        if (file == nullptr) {
            ++refused;
        } else if (++opened, ReadWhole(*file) != content) {
            fault = "an open delivered other bytes than the file's";
        }
    }
    ::kill(switcher, SIGKILL);
    ::waitpid(switcher, nullptr, 0);
    if (watch.Opened()) {
        return "the device was opened";
    }
    if (fault.empty() && (opened == 0 || refused == 0)) {
        fault = "the switches were never met (" + std::to_string(opened) + " opened, " +
                std::to_string(refused) + " refused)";
    }
    return fault;
}

// The name is looked up once and the inode checked is the inode opened: a name switched
// between a regular file and a link to a device never gets the device opened (it was, in
// about one open of a hundred, between the type check and the open).
TEST(SystemFileSystem, NeverOpensADeviceTheNameIsSwitchedTo) {
    TempTree tree;
    if (!testing_support::MakeNullDevice(tree.Path("device"))) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    EXPECT_EQ(OpenWhileTheNameIsSwitched(tree, 20000), "");
}

// Without /proc (a chroot, an early boot, a container without it), links are followed one at
// a time by the program, each open refusing to follow one itself: files behind links are read
// as before, and nothing else is opened, however the name is switched.
TEST(SystemFileSystem, WithoutProcLinksAreFollowedAndNothingElseIsOpened) {
    TempTree tree;
    if (!testing_support::MakeNullDevice(tree.Path("device"))) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    tree.WriteFile("dir/file", "behind links");
    tree.Symlink(tree.Path("dir/file"), "dir/absolute");
    tree.Symlink("dir/absolute", "relative");
    tree.Symlink(tree.Path("device"), "to-device");
    tree.Symlink("nowhere", "dangling");
    tree.Symlink("loop", "loop");
    const auto run = testing_support::RunIsolated(
        [] {
            std::string why = testing_support::EnterPrivateMounts();
            return why.empty() ? testing_support::MountSmallTmpfs("/proc", 4096) : why;
        },
        [&] {
            if (::access("/proc/self/fd", F_OK) == 0) {
                return std::string("/proc is still there");
            }
            auto& files = platform::SystemFileSystem();
            std::string reply;
            auto file = files.OpenBinary(tree.Path("relative"));
            reply += file != nullptr ? ReadWhole(*file) : "not opened";
            OpenWatch watch(tree.Path("device"));
            for (const char* name : {"to-device", "device", "dangling", "loop", "dir"}) {
                if (files.OpenBinary(tree.Path(name)) != nullptr) {
                    reply += std::string("; opened ") + name;
                }
                if (watch.Opened()) {
                    reply += std::string("; the device was opened through ") + name;
                }
            }
            return reply + ";" + OpenWhileTheNameIsSwitched(tree, 5000);
        });
    if (!run.available) {
        GTEST_SKIP() << "cannot hide /proc here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "behind links;");
}

// Questions where a file's holes are cost two system calls each. A file that stores all its
// blocks holds none, so it is never asked about them: in a child whose every such question
// traps, a dense file of 1 MiB is read whole without one. (Each read asked twice before.)
TEST(SystemFileSystem, ADenseFileIsReadWithoutAskingWhereItsHolesAre) {
    TempTree tree;
    std::string dense(1 << 20, 'd');
    dense.replace(700000, 13, "@(#) XINSIDE");
    tree.WriteFile("dense", dense);
    static volatile std::sig_atomic_t questions = 0;
    const auto run = testing_support::RunIsolated(
        [] {
            struct sigaction action {};
            action.sa_handler = [](int) { questions = questions + 1; };
            ::sigaction(SIGSYS, &action, nullptr);
            // lseek(fd, offset, SEEK_DATA or SEEK_HOLE) traps; its answer is then ENOSYS.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_lseek, 0, 4),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SEEK_DATA, 1, 0),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SEEK_HOLE, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
                return std::string("no seccomp filter: ") + std::strerror(errno);
            }
            // The filter works: a question asked here traps.
            const int fd = ::open("/", O_RDONLY | O_CLOEXEC);
            ::lseek(fd, 0, SEEK_DATA);
            ::close(fd);
            return questions == 1 ? std::string() : std::string("the filter does not trap");
        },
        [&] {
            questions = 0;
            auto file = platform::SystemFileSystem().OpenBinary(tree.Path("dense"));
            const std::string bytes = file != nullptr ? ReadWhole(*file) : "";
            return std::string(bytes == dense ? "read whole" : "read short") + ", " +
                   std::to_string(questions) + " questions";
        });
    if (!run.available) {
        GTEST_SKIP() << run.why;
    }
    EXPECT_EQ(run.reply, "read whole, 0 questions");
}

// The file system is asked about a stretch of data once, and the reads within it take all
// of it: stretches longer than a read, holes between them and at the end, every byte of the
// data delivered, every hole passed over.
TEST(SystemFileSystem, ReadsEveryStretchOfDataAndPassesOverEveryHole) {
    TempTree tree;
    const std::int64_t mib = 1 << 20;
    const std::int64_t size = 64 * mib;
    std::vector<std::pair<std::int64_t, std::string>> stretches;
    std::string expected(static_cast<std::size_t>(size), '\0');
    for (std::int64_t at : {std::int64_t{0}, 8 * mib, 8 * mib + 512 * 1024, 40 * mib}) {
        std::string data(300 * 1024 + 17, static_cast<char>('a' + stretches.size()));
        expected.replace(static_cast<std::size_t>(at), data.size(), data);
        stretches.emplace_back(at, std::move(data));
    }
    testing_support::MakeSparseFile(tree.Path("sparse"), size, stretches);
    auto file = platform::SystemFileSystem().OpenBinary(tree.Path("sparse"));
    ASSERT_NE(file, nullptr);
    std::int64_t skipped = 0;
    EXPECT_TRUE(ReadWhole(*file, &skipped) == expected) << "the bytes differ from the file's";
    if (skipped == 0) {
        GTEST_SKIP() << "this file system does not report holes";
    }
    EXPECT_GE(skipped, size - 8 * mib) << "the holes were read";
}

// A file cut short after its open has no hole after its new end: nothing is passed over
// there (a zero fed for it would end a marker's text that the file never ended).
TEST(SystemFileSystem, NoHoleIsPassedOverBeyondTheEndOfAFileCutShort) {
    TempTree tree;
    testing_support::MakeSparseFile(tree.Path("cut"), 1 << 20, {{0, std::string(4096, 'a')}});
    auto file = platform::SystemFileSystem().OpenBinary(tree.Path("cut"));
    ASSERT_NE(file, nullptr);
    std::vector<char> buffer(4096);
    ASSERT_EQ(file->Read(buffer.data(), buffer.size()), 4096);
    std::filesystem::resize_file(testing_support::FsPath(tree.Path("cut")), 4096);
    EXPECT_EQ(file->SkipHole(), 0);
    EXPECT_EQ(file->Read(buffer.data(), buffer.size()), 0);
}

TEST(SystemFileSystemCreate, WritesANewFileWithTheModeANewFileGets) {
    TempTree tree;
    const mode_t old = ::umask(027);
    ASSERT_TRUE(WriteList(tree.Path("version.lis"), "new"));
    ::umask(old);
    EXPECT_EQ(tree.ReadFile("version.lis"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(tree.Path("version.lis").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(tree), std::set<std::string>{"version.lis"}) << "no temporary file left";
}

TEST(SystemFileSystemCreate, ReplacesAnExistingListKeepingItsMode) {
    TempTree tree;
    tree.WriteFile("version.lis", "old contents, longer than the new");
    ASSERT_EQ(::chmod(tree.Path("version.lis").c_str(), 0604), 0);
    ASSERT_TRUE(WriteList(tree.Path("version.lis"), "new"));
    EXPECT_EQ(tree.ReadFile("version.lis"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(tree.Path("version.lis").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
}

TEST(SystemFileSystemCreate, ReplacesALinkInsteadOfWritingThroughIt) {
    TempTree tree;
    tree.WriteFile("elsewhere/victim", "must stay");
    tree.Symlink(tree.Path("elsewhere/victim"), "dir/version.lis");
    tree.Symlink(tree.Path("elsewhere/missing"), "dir2/version.lis");
    ASSERT_TRUE(WriteList(tree.Path("dir/version.lis"), "new"));
    ASSERT_TRUE(WriteList(tree.Path("dir2/version.lis"), "new"));
    EXPECT_EQ(tree.ReadFile("elsewhere/victim"), "must stay");
    EXPECT_FALSE(tree.Exists("elsewhere/missing"));
    for (const char* list : {"dir/version.lis", "dir2/version.lis"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(tree.Path(list).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << list;
        EXPECT_EQ(tree.ReadFile(list), "new");
    }
}

class CreateOverSpecialEntryTest : public ::testing::TestWithParam<SpecialEntry> {};

// Nothing is written into a directory, pipe, socket or device under the list's name. (A link
// there is replaced: ReplacesALinkInsteadOfWritingThroughIt.)
TEST_P(CreateOverSpecialEntryTest, IsRefusedAndLeftAlone) {
    TempTree tree;
    const std::string path = tree.Path("version.lis");
    if (!GetParam().make(tree, path)) {
        GTEST_SKIP() << "cannot make a " << GetParam().label << " here";
    }
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    EXPECT_EQ(platform::SystemFileSystem().Create(path), nullptr);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Entries(tree), std::set<std::string>{"version.lis"}) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreateOverSpecialEntryTest,
                         ::testing::ValuesIn(kSpecialEntries, kSpecialEntries + 4),
                         [](const auto& info) { return std::string(info.param.label); });

// The disk fills up: a tmpfs of 64 KiB in a mount namespace of the test's own.
TEST(SystemFileSystemCreate, AFullDiskLeavesTheOldListAndNoTemporaryFile) {
    TempTree tree;
    tree.MakeDir("small");
    const std::string dir = tree.Path("small");
    const auto run = testing_support::RunIsolated(
        [&] {
            std::string why = testing_support::EnterPrivateMounts();
            return why.empty() ? testing_support::MountSmallTmpfs(dir, 64 * 1024) : why;
        },
        [&] {
            const std::string list = dir + "/version.lis";
            if (!WriteList(list, "the last good list")) {
                return std::string("the first list could not be written");
            }
            auto out = platform::SystemFileSystem().Create(list);
            bool wrote = out != nullptr;
            const std::string chunk(16 * 1024, 'x');
            for (int i = 0; wrote && i < 16; ++i) {
                wrote = out->Write(chunk.data(), chunk.size());
            }
            const bool closed = wrote && out->Close();
            out.reset();
            std::string reply = (wrote || closed) ? "a full disk took the list; " : "";
            reply += "list=" + testing_support::StoredBytes(list) + ";";
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                reply += " " + entry.path().filename().string();
            }
            return reply;
        });
    if (!run.available) {
        GTEST_SKIP() << "no small file system here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "list=the last good list; version.lis");
}

// As user nobody in a directory the user may not write to, holding a list the user may: no
// new file can be made beside it, so the list is rewritten in place, as it always was.
TEST(SystemFileSystemCreate, WritesInPlaceWhereNoFileCanBeMadeBesideTheList) {
    TempTree tree;
    tree.WriteFile("locked/version.lis", "old list, longer than the new one");
    ASSERT_EQ(::chmod(tree.Path("locked").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("locked/version.lis").c_str(), 0666), 0);
    tree.Symlink(tree.Path("locked/version.lis"), "locked2/link");
    const auto run = testing_support::RunIsolated(testing_support::BecomeNobody, [&] {
        const bool inPlace = WriteList(tree.Path("locked/version.lis"), "new");
        // Not through a link, though: that would be writing through it.
        const bool throughLink =
            platform::SystemFileSystem().Create(tree.Path("locked2/link")) != nullptr;
        return std::string(inPlace ? "in place" : "refused") +
               (throughLink ? ", through a link" : "");
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "in place");
    EXPECT_EQ(tree.ReadFile("locked/version.lis"), "new");
}

// The place where the list is written in place: a directory owned by root that user nobody
// may search but not create in, holding a list nobody may write.
std::string MakeLockedList(const TempTree& tree, const std::string& bytes) {
    tree.WriteFile("locked/version.lis", bytes);
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("locked").c_str(), 0755);
    ::chmod(tree.Path("locked/version.lis").c_str(), 0666);
    return tree.Path("locked/version.lis");
}

// In place, the old list is touched only once the new one is complete: while it is written,
// after it is dropped unfinished, and after a write beyond the limit of what is held in
// memory, the old list stands as it was.
TEST(SystemFileSystemCreate, InPlaceLeavesTheOldListUntilTheNewOneIsComplete) {
    TempTree tree;
    const std::string old = "the last good list, longer than the new one";
    const std::string list = MakeLockedList(tree, old);
    const auto run = testing_support::RunIsolated(testing_support::BecomeNobody, [&] {
        // The list's bytes, or only their count where they are many.
        const auto stored = [&] {
            const std::string bytes = testing_support::StoredBytes(list);
            return bytes.size() <= 100 ? bytes : std::to_string(bytes.size()) + " bytes";
        };
        std::string reply;
        {
            auto out = platform::SystemFileSystem().Create(list);
            if (out == nullptr) {
                return std::string("not begun");
            }
            reply += out->Write("half", 4) ? "" : "a write failed; ";
            reply += "while written: " + stored() + "; ";
        }
        reply += "dropped: " + stored() + "; ";
        {
            auto out = platform::SystemFileSystem().Create(list);
            const std::string quarter(platform::kInPlaceListLimit / 4, 'x');
            bool wrote = out != nullptr;
            for (int i = 0; wrote && i < 4; ++i) {
                wrote = out->Write(quarter.data(), quarter.size());
            }
            reply += out != nullptr && out->Write("y", 1) ? "the limit did not hold; " : "";
        }
        reply += "beyond the limit: " + stored() + "; ";
        const bool written = WriteList(list, "new");
        return reply + (written ? "closed: " : "failed: ") + stored();
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "while written: " + old + "; dropped: " + old +
                             "; beyond the limit: " + old + "; closed: new");
    EXPECT_EQ(Entries(tree, "locked"), std::set<std::string>{"version.lis"});
}

// A disk out of inodes and blocks: no file can be made beside the list, so it is written in
// place. A longer list finds no room and fails before any old byte is touched; a shorter one
// fits in the old one's room.
TEST(SystemFileSystemCreate, InPlaceOnAFullDiskKeepsTheOldListWhole) {
    TempTree tree;
    tree.MakeDir("small");
    const std::string dir = tree.Path("small");
    const auto run = testing_support::RunIsolated(
        [&] {
            std::string why = testing_support::EnterPrivateMounts();
            return why.empty() ? testing_support::MountSmallTmpfs(dir, 64 * 1024, 32) : why;
        },
        [&] {
            const std::string list = dir + "/version.lis";
            const std::string old(6000, 'o');
            testing_support::WriteFileBytes(list, old);
            // Every block, then every inode, taken.
            const int filler = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string chunk(4096, 'f');
            while (filler >= 0 && ::write(filler, chunk.data(), chunk.size()) > 0) {
            }
            ::close(filler);
            for (int i = 0;; ++i) {
                const int fd = ::open((dir + "/inode" + std::to_string(i)).c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd < 0) {
                    break;
                }
                ::close(fd);
            }
            std::string reply;
            for (const std::size_t size : {old.size() + 8192, old.size() - 1000}) {
                const std::string bytes(size, 'n');
                const bool written = WriteList(list, bytes);
                const std::string now = testing_support::StoredBytes(list);
                reply += written ? "written, " : "failed, ";
                reply += now == old     ? "old; "
                         : now == bytes ? "new; "
                                        : "mixed (" + std::to_string(now.size()) + " bytes); ";
            }
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                if (name != "version.lis" && name != "filler" && name.rfind("inode", 0) != 0) {
                    reply += " " + name;
                }
            }
            return reply;
        });
    if (!run.available) {
        GTEST_SKIP() << "no small file system here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "failed, old; written, new; ");
}

// In place, a list with another name elsewhere (a hard link) would be written through into the
// other directory's file: it is refused, and the other file stays as it was.
TEST(SystemFileSystemCreate, InPlaceNeverWritesThroughAHardLink) {
    TempTree tree;
    tree.WriteFile("elsewhere/victim", "must stay");
    tree.MakeDir("locked");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("locked").c_str(), 0755);
    ::chmod(tree.Path("elsewhere/victim").c_str(), 0666);
    ASSERT_EQ(
        ::link(tree.Path("elsewhere/victim").c_str(), tree.Path("locked/version.lis").c_str()), 0);
    const auto run = testing_support::RunIsolated(testing_support::BecomeNobody, [&] {
        return std::string(WriteList(tree.Path("locked/version.lis"), "new") ? "written through"
                                                                             : "refused");
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "refused");
    EXPECT_EQ(tree.ReadFile("elsewhere/victim"), "must stay");
    EXPECT_EQ(Entries(tree, "locked"), std::set<std::string>{"version.lis"});
}

// A shared directory (sticky, mode 1777) holding another user's list that everybody may write:
// the user may make files there but not replace that one. The complete list is written over
// it in place, and the new file beside it removed.
TEST(SystemFileSystemCreate, WritesAListItMayWriteButNotReplaceInASharedDirectory) {
    TempTree tree;
    tree.WriteFile("shared/version.lis", "another user's list, longer than the new one");
    ::chmod(tree.Root().c_str(), 0755);
    ASSERT_EQ(::chmod(tree.Path("shared").c_str(), 01777), 0);
    ::chmod(tree.Path("shared/version.lis").c_str(), 0666);
    const auto run = testing_support::RunIsolated(testing_support::BecomeNobody, [&] {
        return std::string(WriteList(tree.Path("shared/version.lis"), "new") ? "written"
                                                                             : "failed");
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "written");
    EXPECT_EQ(tree.ReadFile("shared/version.lis"), "new");
    EXPECT_EQ(Entries(tree, "shared"), std::set<std::string>{"version.lis"});
}

// An install directory whose list path is as long as the system takes: the new file beside the
// list gets a name no longer than the list's, so the list is replaced there too, never written
// in place or refused.
TEST(SystemFileSystemCreate, TheTemporaryNameFitsWhereverTheListsNameFits) {
    TempTree tree;
    const std::string name = "version.lis";
    const std::size_t length = PATH_MAX - 1 - name.size() - 1 - tree.Root().size() - 1;
    std::string relative;
    while (relative.size() < length) {
        const std::size_t left = length - relative.size() - (relative.empty() ? 0 : 1);
        const std::size_t part = left <= 200 ? left : left < 203 ? 100 : 200;
        relative += (relative.empty() ? "" : "/") + std::string(part, 'd');
    }
    tree.MakeDir(relative);
    const std::string list = tree.Path(relative + "/" + name);
    ASSERT_EQ(list.size(), std::size_t{PATH_MAX - 1});
    ASSERT_TRUE(WriteList(list, "first")) << "the list could not be begun";
    struct stat first {};
    ASSERT_EQ(::stat(list.c_str(), &first), 0);
    {
        auto out = platform::SystemFileSystem().Create(list);
        ASSERT_NE(out, nullptr);
        const auto entries = Entries(tree, relative);
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& entry : entries) {
            EXPECT_LE(entry.size(), name.size()) << entry;
        }
        ASSERT_TRUE(out->Write("second", 6));
        ASSERT_TRUE(out->Close());
    }
    struct stat second {};
    ASSERT_EQ(::stat(list.c_str(), &second), 0);
    EXPECT_NE(second.st_ino, first.st_ino) << "written in place, not replaced";
    EXPECT_EQ(testing_support::StoredBytes(list), "second");
    EXPECT_EQ(Entries(tree, relative), std::set<std::string>{name});
}

// What runs killed before their end left beside the list is removed by the next run: only
// files of the temporary name's exact form that no process holds locked. A file a running
// writer holds, other names, links, directories and files with a second name stay.
TEST(SystemFileSystemCreate, RemovesTemporaryFilesThatNoRunHolds) {
    TempTree tree;
    tree.WriteFile("version.lis", "old");
    tree.WriteFile(".pelkorab12", "left by a killed run");
    tree.WriteFile(".pelkorcd34", "being written by a running one");
    const int held = ::open(tree.Path(".pelkorcd34").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const char* other : {".pelkorAB12", ".pelkorab123", ".pelkor12", "pelkorab12x", "keep"}) {
        tree.WriteFile(other, "not the form");
    }
    tree.Symlink(tree.Path("keep"), ".pelkorzz99");
    tree.MakeDir(".pelkorqq11");
    ASSERT_EQ(::link(tree.Path("keep").c_str(), tree.Path(".pelkorhh22").c_str()), 0);
    std::set<std::string> expected = Entries(tree);
    expected.erase(".pelkorab12");
    EXPECT_TRUE(platform::IsTemporaryName(".pelkorab12"));

    ASSERT_TRUE(WriteList(tree.Path("version.lis"), "new"));
    ::close(held);
    EXPECT_EQ(Entries(tree), expected);
    EXPECT_EQ(tree.ReadFile("keep"), "not the form");
}

}  // namespace
