// The user's folders and a directory's refusal on POSIX: the XDG documents directory as
// user-dirs.dirs names it, and directories that refuse new files to another user or on a
// read-only mount.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.hpp"
#include "support/posix/isolation.hpp"
#include "support/temp_tree.hpp"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempTree;

struct DocumentsCase {
    const char* label;
    const char* userDirs;  // user-dirs.dirs; nullptr: no such file
    const char* expected;  // below the home directory
};

// HOME is the tree; its Dokumente and "My Docs" folders exist, Missing does not.
TEST(DocumentsDirectory, FollowsUserDirsElseTheHomeDirectory) {
    const DocumentsCase kCases[] = {
        {"no user-dirs.dirs", nullptr, ""},
        {"$HOME form", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/Dokumente"},
        {"among others and comments, the last counting",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n  XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n",
         "/My Docs"},
        {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/q\\\"d\"\n", "/q\"d"},
        {"missing folder", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", ""},
        {"relative path", "XDG_DOCUMENTS_DIR=\"Dokumente\"\n", ""},
        {"no quotes", "XDG_DOCUMENTS_DIR=$HOME/Dokumente\n", ""},
        {"$HOMEX is no $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEX/Dokumente\"\n", ""},
        {"CR LF line ends", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n", "/Dokumente"},
    };
    for (const auto& c : kCases) {
        TempTree home;
        home.MakeDir("Dokumente");
        home.MakeDir("My Docs");
        home.MakeDir("q\"d");
        ScopedEnv homeEnv("HOME", home.Root().c_str());
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        if (c.userDirs != nullptr) {
            home.WriteFile(".config/user-dirs.dirs", c.userDirs);
        }
        EXPECT_EQ(platform::DocumentsDirectory(), home.Root() + c.expected) << c.label;
    }
    // $XDG_CONFIG_HOME holds the file when set; an absolute path is taken as it is.
    TempTree home, config;
    home.MakeDir("Dokumente");
    config.MakeDir("docs");
    config.WriteFile("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + config.Path("docs") + "\"\n");
    home.WriteFile(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    ScopedEnv homeEnv("HOME", home.Root().c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Root().c_str());
    EXPECT_EQ(platform::DocumentsDirectory(), config.Path("docs"));
}

// Only a directory that is there and refuses new files counts: missing, no directory, or
// writable is no refusal.
TEST(RefusesNewFiles, OnlyADirectoryThatIsThereAndRefuses) {
    TempTree tree;
    tree.WriteFile("file", "");
    tree.MakeDir("open");
    EXPECT_FALSE(platform::RefusesNewFiles(tree.Path("missing")));
    EXPECT_FALSE(platform::RefusesNewFiles(tree.Path("file")));
    EXPECT_FALSE(platform::RefusesNewFiles(tree.Path("open")));
    EXPECT_FALSE(platform::RefusesNewFiles(tree.Path("open") + "/"));
}

TEST(RefusesNewFiles, AReadOnlyMountRefusesEvenRoot) {
    TempTree tree;
    tree.MakeDir("ro/sub");
    const auto run = testing_support::RunIsolated(
        [&] {
            std::string why = testing_support::EnterPrivateMounts();
            return why.empty() ? testing_support::MountReadOnly(tree.Path("ro")) : why;
        },
        [&] {
            return std::string(platform::RefusesNewFiles(tree.Path("ro")) ? "ro " : "rw ") +
                   (platform::RefusesNewFiles(tree.Path("ro/sub/")) ? "ro " : "rw ") +
                   (platform::RefusesNewFiles(tree.Path("ro/missing")) ? "ro" : "rw");
        });
    if (!run.available) {
        GTEST_SKIP() << "no mount namespace here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "ro ro rw");
}

TEST(RefusesNewFiles, ADirectoryAnotherUserMayNotWriteRefusesThem) {
    TempTree tree;
    tree.MakeDir("closed");
    tree.MakeDir("open");
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("closed").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(tree.Path("open").c_str(), 0777), 0);
    const auto run = testing_support::RunIsolated(testing_support::BecomeNobody, [&] {
        return std::string(platform::RefusesNewFiles(tree.Path("closed")) ? "refused "
                                                                          : "allowed ") +
               (platform::RefusesNewFiles(tree.Path("open")) ? "refused" : "allowed");
    });
    if (!run.available) {
        GTEST_SKIP() << "no unprivileged user here (" << run.why << ")";
    }
    EXPECT_EQ(run.reply, "refused allowed");
}

}  // namespace
