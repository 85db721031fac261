#!/usr/bin/env bash
# The main job on the demo suite (make run): the desktop program where a display is, else the
# list printed by pelkor-list, saying why. Both find the demo install directory through its
# settings file, as on a real machine.
# usage: scripts/run-demo.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: scripts/run-demo.sh BUILD_DIR}" && pwd)
export WINDIR=$build/demo/windir
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$build/bin/pelkor" ]; then
    exec "$build/bin/pelkor"
fi
if [ -x "$build/bin/pelkor" ]; then
    echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the list is printed instead of starting pelkor:" >&2
else
    echo "make run: pelkor is not built here, so the list is printed:" >&2
fi
exec "$build/bin/pelkor-list" --print
