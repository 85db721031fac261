#!/usr/bin/env bash
# The Windows program's icon, resources/win32/pelkor.ico: drawn from the one SVG source by the
# icon renderer (the code the Qt program draws its own icon with) at 32 by 32 pixels in the 16
# colours of the classic palette, then made an .ico by icotool. The Windows build takes the
# kept file, so that it runs no program of its own build; the Linux build remakes it.
#   windows_icon.sh RENDERER ICOTOOL SVG OUT.ico           writes OUT.ico
#   windows_icon.sh --check RENDERER ICOTOOL SVG KEPT.ico  fails unless KEPT.ico is what the
#                                                          SVG gives now
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
[ $# -eq 4 ] || { echo "usage: $0 [--check] RENDERER ICOTOOL SVG ICO" >&2; exit 2; }
renderer=$1
icotool=$2
svg=$3
ico=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$renderer" "$svg" 32 "$scratch/pelkor-32.png" --16-colours
"$icotool" --create --bit-depth=4 --output="$scratch/pelkor.ico" "$scratch/pelkor-32.png"

if [ $check -eq 0 ]; then
    cp "$scratch/pelkor.ico" "$ico"
    exit 0
fi
if ! cmp "$scratch/pelkor.ico" "$ico"; then
    echo "$ico is not what $svg gives now; remake it: cmake --build build --target windows_icon" >&2
    exit 1
fi
echo "$ico: $(wc -c <"$ico") bytes, as the SVG gives it"
