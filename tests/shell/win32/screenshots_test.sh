#!/usr/bin/env bash
# pelkor-screenshots.exe under Wine, in Japanese, on the session's display: it captures the four
# dialogs, each picture as large as its dialog with the window manager's frame and caption; at
# 96 DPI (100 %) and again at 144 DPI (150 %), where every dialog lays out from its template's
# dialog units at the larger base units (11 by 20 pixels instead of 7 by 13). The tool itself
# fails when the picker's directory list has rows lower than a line of its font.
#   screenshots_test.sh EMULATOR_SCRIPT WINE_BUILD_DIR SCREENSHOTS_EXE SUITE_DIR SCRATCH
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 EMULATOR WINE_BUILD_DIR EXE SUITE SCRATCH" >&2; exit 2; }
emulator=$1
build_dir=$2
exe=$3
suite=$4
scratch_root=$5

# The session's display: given to the command of `run`, or the virtual one of a `start`.
if [ -z "${PELKOR_WINE_DISPLAY:-}" ] && [ ! -f "$build_dir/wine-display" ]; then
    echo "no display: run in a Wine session with PELKOR_WINE_DISPLAY (make windows-test)"
    exit 0
fi
rm -rf "$scratch_root"
mkdir -p "$scratch_root"
"$emulator" japanese "$build_dir"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The prefix is left at 100 % whatever happens.
trap '"$emulator" dpi "$build_dir" 96' EXIT

# A PNG's width and height, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
# The client area in pixels of a template's size in dialog units (DLU_WIDTH, DLU_HEIGHT) at
# base units of BASE_X by BASE_Y pixels: a quarter of a base unit across, an eighth down.
# check NAME DLU_WIDTH DLU_HEIGHT BASE_X BASE_Y
check() {
    local name=$1 width height
    local client_width=$((($2 * $4 + 2) / 4)) client_height=$((($3 * $5 + 4) / 8))
    [ "$(head -c 8 "$scratch/$name" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
        { echo "$name is no PNG" >&2; return 1; }
    read -r width height < <(size "$scratch/$name")
    echo "$name: $width x $height (client area $client_width x $client_height)"
    # The frame adds a border at the sides and a caption on top.
    if [ "$width" -lt "$client_width" ] || [ "$width" -gt $((client_width + 16)) ] ||
        [ "$height" -lt $((client_height + 12)) ] || [ "$height" -gt $((client_height + 48)) ]; then
        echo "$name: not the dialog with its frame" >&2
        return 1
    fi
}
status=0
# dpi, and the Japanese font's base units there.
for setting in "96 7 13" "144 11 20"; do
    read -r dpi base_x base_y <<<"$setting"
    "$emulator" dpi "$build_dir" "$dpi"
    scratch=$scratch_root/$dpi
    mkdir -p "$scratch"
    echo "at $dpi DPI:"
    PELKOR_WINE_JAPANESE=1 "$emulator" exec "$build_dir" "$exe" "$(windows_path "$scratch")" \
        "$(windows_path "$suite")" </dev/null
    check main.png 185 92 "$base_x" "$base_y" || status=1
    check about.png 217 55 "$base_x" "$base_y" || status=1
    check viewer.png 255 275 "$base_x" "$base_y" || status=1
    check picker.png 209 177 "$base_x" "$base_y" || status=1
done
[ $status -eq 0 ] && rm -rf "$scratch_root"
exit $status
