// The Qt program's resources: the numbers of resources/resource.h, the string table's text and
// the program icon's path in resources/pelkor.qrc.
#pragma once

#include <string_view>

#include "resources/resource.h"

// The forms name their controls after these numbers (IDC_BROWSE, IDR_MAINFRAME): as macros they
// would rename the controls in the code the forms are made into. The Qt program never needs
// them as numbers.
#undef IDC_BROWSE
#undef IDC_SHOW
#undef IDC_INSTALL_DIR
#undef IDC_LIST_TEXT
#undef IDR_MAINFRAME

namespace resources {

// String table.
inline constexpr std::string_view kStringAboutBox = "ﾊﾞｰｼﾞｮﾝ情報(pelkor) (&A)...";

// The text of string id (UTF-8); empty for a number the table does not hold.
constexpr std::string_view LoadString(int id) {
    return id == IDS_ABOUTBOX ? kStringAboutBox : std::string_view();
}

// The program's resource file, resources/pelkor.qrc, and the icon's path in it.
inline constexpr std::string_view kIconPath = ":/icons/pelkor.svg";

}  // namespace resources
