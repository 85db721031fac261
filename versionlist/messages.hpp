// Every fixed text a person reads from the programs, in one place; "%s" takes a path.
#pragma once

#include <string_view>

namespace versionlist::messages {

// A run's failures, one per kind (failure.hpp); the leading and trailing blanks are the
// messages' own.
inline constexpr std::string_view kToolOpenError = "[%s] Open Error !!\n";
inline constexpr std::string_view kToolReadError = " [%s] Read Error !! \n";
inline constexpr std::string_view kDefinitionOpenError = "定義体[%s] Open Error !!\n";
inline constexpr std::string_view kDefinitionSeekError = " 定義体[%s] Lseek Error !! \n";
inline constexpr std::string_view kDefinitionReadError = " 定義体[%s] Read Error !! \n";
inline constexpr std::string_view kListCreateError = "List File[%s] Create Error\n";
inline constexpr std::string_view kListWriteError = "List File[%s] Write Error\n";

// Shown when the run found no tool and no definition file of the catalogue.
inline constexpr std::string_view kNothingFound = "汎用ｸﾛｽｿﾌﾄｳｪｱが見つかりませんでした。";

// The list written into the user's documents folder because the install directory refused it;
// "%s" takes the list's path. Told where no viewer names the folder (the command line, the
// batch mode before the editor opens).
inline constexpr std::string_view kListElsewhere =
    "ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘに書き込めないため、ﾊﾞｰｼﾞｮﾝﾘｽﾄを %s に作成しました。\n";
// The viewer's instruction for such a list, in place of the template's; "%s" takes the folder.
inline constexpr std::string_view kViewerInstructionElsewhere =
    "%s 内に \"Version.lis\" "
    "ﾌｧｲﾙを作成しました。お問い合わせに際のFAXまたはEmailに一緒に添付して下さい。";

// Shown by the list viewer when it cannot read the list back, with the list's path.
inline constexpr std::string_view kViewerOpenError = "temp file[%s] Open Error\n";

// Shown when the help page cannot be opened.
inline constexpr std::string_view kHelpLaunchFailed = "ﾍﾙﾌﾟの起動に失敗しました。";

}  // namespace versionlist::messages
