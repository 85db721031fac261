// Where a dialog goes, whichever toolkit shows it: centred over its owner, inside the work area.
#pragma once

namespace shell {

// A rectangle of the screen in pixels: its top-left corner and its size.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The top-left corner that centres a window of width by height over the rectangle over, the
// centre's half pixel, where there is one, dropped as an integer division drops it. The window
// is then moved inside workArea where it would stick out; one larger than the work area keeps
// its top-left corner inside.
Point CentredOver(int width, int height, const Rect& over, const Rect& workArea);

}  // namespace shell
