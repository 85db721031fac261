// Where a dialog goes, whichever toolkit shows it: centred over its owner, inside the work area.
#include "shell/placement.hpp"

#include <algorithm>

namespace shell {

Point CentredOver(int width, int height, const Rect& over, const Rect& workArea) {
    // The owner's left and right edges summed, less the width, halved: one division, so both
    // programs land on the same pixel.
    int x = (over.x + (over.x + over.width) - width) / 2;
    int y = (over.y + (over.y + over.height) - height) / 2;
    x = std::max(std::min(x, workArea.x + workArea.width - width), workArea.x);
    y = std::max(std::min(y, workArea.y + workArea.height - height), workArea.y);
    return Point{x, y};
}

}  // namespace shell
