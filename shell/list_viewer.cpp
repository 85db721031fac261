// What the list viewer shows, whichever toolkit draws it: the list read back from its file.
#include "shell/list_viewer.hpp"

#include "versionlist/failure.hpp"
#include "versionlist/list_file.hpp"

namespace shell {

std::optional<std::string> LoadListText(const std::string& listPath,
                                        platform::FileSystem& fileSystem,
                                        platform::MessagePresenter& presenter) {
    std::string bytes;
    if (!platform::ReadTextModeFile(fileSystem, listPath, bytes)) {
        presenter.ShowMessage(versionlist::MessageWithPath(kViewerOpenError, listPath));
        return std::nullopt;
    }
    // The bytes read go when this returns: a large list is held twice at most, not three times.
    return versionlist::ListDisplayText(bytes);
}

}  // namespace shell
