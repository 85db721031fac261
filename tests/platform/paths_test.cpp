// Paths: whole paths only, made absolute without resolving, and the current directory.
#include "platform/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/system.hpp"
#include "support/temp_tree.hpp"

namespace {

using testing_support::TempTree;

// One separator character as a string, so each expected path joins the current directory and the
// relative path exactly as AbsolutePath is expected to.
const std::string kSeparator(1, platform::kPathSeparator);

// Enters a directory for the test's duration.
class ScopedCurrentDirectory {
public:
    // The old directory is saved before the change, so the destructor can return to it however the
    // test ends.
    explicit ScopedCurrentDirectory(const std::string& path)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(testing_support::FsPath(path));
    }
    ~ScopedCurrentDirectory() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

TEST(Paths, ANulByteMakesAPathNoWholePath) {
    EXPECT_TRUE(platform::IsWholePath("/opt/koma"));
    // The explicit lengths keep the NUL and the bytes after it: 15 characters, the NUL, then "/x"
    // make 18, and as a C string only "/tmp/victim.txt" would remain.
    EXPECT_FALSE(platform::IsWholePath(std::string("/tmp/victim.txt\0/x", 18)));
    EXPECT_FALSE(platform::ChangeDirectory(std::string("/\0/nowhere", 10)));
}

TEST(Paths, SeparatorsAreTheSystems) {
    EXPECT_TRUE(platform::IsPathSeparator(platform::kPathSeparator));
    EXPECT_TRUE(platform::IsPathSeparator('/'));  // on Windows as well as "\"
    EXPECT_FALSE(platform::IsPathSeparator(':'));
    EXPECT_FALSE(platform::IsPathSeparator('.'));
}

// A relative install directory named like an option must never reach an editor as one.
TEST(Paths, AbsolutePathPrefixesTheCurrentDirectoryWithoutResolvingAnything) {
    TempTree tree;
    ScopedCurrentDirectory here(tree.Root());
    const std::string cwd = platform::CurrentDirectory();
    // The path goes after the current directory unchanged, even though it starts with a dash; ".."
    // on the next line is kept, not resolved.
    EXPECT_EQ(platform::AbsolutePath("-x/version.lis"), cwd + kSeparator + "-x/version.lis");
    EXPECT_EQ(platform::AbsolutePath("+cmd/../version.lis"),
              cwd + kSeparator + "+cmd/../version.lis");
    EXPECT_EQ(platform::AbsolutePath(tree.Path("koma/version.lis")), tree.Path("koma/version.lis"));
    // An empty path yields the current directory alone, with no separator after it.
    EXPECT_EQ(platform::AbsolutePath(""), cwd);
}

TEST(Paths, ChangeDirectoryEntersOrFails) {
    TempTree tree;
    tree.MakeDir("a b");
    const auto old = std::filesystem::current_path();
    EXPECT_TRUE(platform::ChangeDirectory(tree.Path("a b")));
    EXPECT_EQ(platform::CurrentDirectory(), tree.Path("a b"));
    EXPECT_FALSE(platform::ChangeDirectory(tree.Path("missing")));
    EXPECT_EQ(platform::CurrentDirectory(), tree.Path("a b"));
    // Returns by hand; the checks above are EXPECTs, so this line runs even when one of them
    // fails.
    std::filesystem::current_path(old);
}

TEST(CurrentDirectory, IsReadWhole) {
    TempTree tree;
    std::string relative;
    for (int i = 0; i < 12; ++i) {
        // Twelve names of 40 letters from 'a' to 'l', joined by slashes, make 491 characters.
        relative += std::string(i == 0 ? "" : "/") + std::string(40, static_cast<char>('a' + i));
    }
    tree.MakeDir(relative);
    std::string cwd;
    {
        // The inner scope leaves the deep directory before the comparison.
        ScopedCurrentDirectory deep(tree.Path(relative));
        cwd = platform::CurrentDirectory();
    }
    EXPECT_GT(cwd.size(), 400u);
    EXPECT_EQ(cwd, tree.Path(relative));
}

}  // namespace
