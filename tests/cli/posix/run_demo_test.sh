#!/usr/bin/env bash
# make run without a display: the demo suite's list printed by pelkor-list, and a line on
# stderr saying that it is printed because there is no display.
# usage: run_demo_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$source/scripts/run-demo.sh" "$build" \
    >"$scratch/out" 2>"$scratch/err" || status=$?
WINDIR=$build/demo/windir "$build/bin/pelkor-list" --print >"$scratch/expected" 2>/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/err")"
[ -s "$scratch/expected" ] || fail "pelkor-list printed nothing on the demo suite"
cmp -s "$scratch/out" "$scratch/expected" || fail "stdout is not the demo suite's list"
grep -q "no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the list is printed" \
    "$scratch/err" || fail "stderr does not say why the list is printed: $(cat "$scratch/err")"
[ "$failures" -eq 0 ] || exit 1
echo "make run without a display prints the list and says why"
