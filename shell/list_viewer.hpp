// What the list viewer shows, whichever toolkit draws it: the list read back from its file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "platform/message_presenter.hpp"
#include "versionlist/messages.hpp"

namespace shell {

using versionlist::messages::kViewerOpenError;

// The list at listPath as the viewer shows it (UTF-8, one LF per line), read back in text mode
// through fileSystem. When it cannot be read, the open error is shown through presenter and
// there is nothing to show: the viewer comes up with an empty field.
std::optional<std::string> LoadListText(const std::string& listPath,
                                        platform::FileSystem& fileSystem,
                                        platform::MessagePresenter& presenter);

}  // namespace shell
