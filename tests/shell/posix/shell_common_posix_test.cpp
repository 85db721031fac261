// The shared shell code where POSIX systems differ: names of any bytes, symbolic links, and a
// backslash that is no separator.
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/paths.hpp"
#include "shell/directories.hpp"
#include "shell/help_topic.hpp"
#include "shell/list_main.hpp"
#include "shell/shell_common_test_support.hpp"
#include "support/temp_tree.hpp"

namespace {

using shell_test::CurrentDirectoryGuard;
using shell_test::Strings;
using testing_support::TempTree;

TEST(DirectoriesPosix, NamesThatAreNoUtf8KeepTheirBytes) {
    CurrentDirectoryGuard guard;
    TempTree tree;
    const std::string odd = "\xff\xfe-komar";
    tree.MakeDir(odd);
    ASSERT_TRUE(platform::ChangeDirectory(tree.Path(odd)));
    EXPECT_EQ(platform::CurrentDirectory(), tree.Path(odd));
    EXPECT_EQ(shell::Subdirectories(tree.Root()), Strings{odd});
}

TEST(DirectoriesPosix, ALinkToADirectoryIsOneAndALinkToAFileIsNot) {
    TempTree tree;
    tree.MakeDir("gamma");
    tree.WriteFile("aardvark.txt", "");
    tree.Symlink(tree.Path("gamma"), "link-to-gamma");
    tree.Symlink(tree.Path("aardvark.txt"), "link-to-file");
    EXPECT_EQ(shell::Subdirectories(tree.Root()), (Strings{"gamma", "link-to-gamma"}));
}

// The main dialog as start-up sees it: the directory field only.
class FieldOnly final : public shell::ListMainView {
public:
    std::string InstallDirText() const override { return field; }
    void SetInstallDirText(const std::string& text) override { field = text; }
    void ShowListViewer(const std::string&, const std::string&) override {}
    std::optional<std::string> RunDirectoryPicker(const std::string&) override {
        return std::nullopt;
    }
    std::string field = "untouched";
};

// A current directory that has been removed cannot be proposed: the field is emptied rather
// than naming the root directory.
TEST(ProposedInstallDirPosix, AGoneCurrentDirectoryProposesNothing) {
    CurrentDirectoryGuard guard;
    TempTree tree;
    tree.MakeDir("gone");
    testing_support::ScopedEnv windir("WINDIR", tree.Path("no-windir").c_str());
    testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", tree.Path("no-config").c_str());
    ASSERT_TRUE(platform::ChangeDirectory(tree.Path("gone")));
    ASSERT_EQ(::rmdir(tree.Path("gone").c_str()), 0);
    EXPECT_EQ(platform::CurrentDirectory(), "");
    FieldOnly view;
    testing_support::RecordingPresenter presenter;
    testing_support::RecordingEditor editor;
    shell::ListMain main(view, presenter, editor, platform::SystemFileSystem());
    EXPECT_TRUE(main.OnInitDialog(""));
    EXPECT_EQ(view.field, "");
    EXPECT_TRUE(presenter.messages.empty());
}

TEST(BrowseStartTextPosix, ABackslashIsNoSeparator) {
    EXPECT_EQ(shell::BrowseStartText("/opt/x\\"), "/opt/x\\/");
}

TEST(FileUrlPosix, ABackslashIsPartOfTheName) {
    EXPECT_EQ(shell::FileUrl("/opt/a\\b.html"), "file:///opt/a%5Cb.html");
}

}  // namespace
