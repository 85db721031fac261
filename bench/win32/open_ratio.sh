#!/usr/bin/env bash
# pelkor-list.exe over 20,000 definition files against pelkor_open_bench's bare loop over the
# same files (the directory search; per file an open, two positioned reads, the close), both
# under the build directory's running Wine session; the best of RUNS runs of each, and their
# ratio (docs/performance.md). Run by `make windows-bench` inside a session.
# LIST_EXE measures another pelkor-list.exe (an older build, say) in the build's place.
#   open_ratio.sh BUILD_DIR [COUNT] [RUNS] [LIST_EXE]
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 4 ] || { echo "usage: $0 BUILD_DIR [COUNT] [RUNS] [LIST_EXE]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(realpath -- "$1")
count=${2:-20000}
runs=${3:-3}
list_exe=$(realpath -- "${4:-$build_dir/bin/pelkor-list.exe}")
session="$root/scripts/wine-session.sh"
suite="$build_dir/bench-open-suite"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
wine() { "$session" exec "$build_dir" "$@" </dev/null; }

wine "$build_dir/bin/pelkor_open_bench.exe" make "$(windows_path "$suite")" "$count"

# Seconds of one run of the command, process start under a warm server included.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000))"
}
best() {
    local best_ms= ms i
    "$@" >/dev/null  # once to warm the server and the page cache
    for ((i = 0; i < runs; i++)); do
        ms=$(seconds "$@")
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    done
    echo "$best_ms"
}
list_ms=$(best wine "$list_exe" "$(windows_path "$suite")")
loop_ms=$(best wine "$build_dir/bin/pelkor_open_bench.exe" loop "$(windows_path "$suite")")
lines=$(grep -c . "$suite/version.lis" || true)
echo "definition files:   $count (version.lis: $lines lines)"
echo "pelkor-list.exe:    $list_ms ms (best of $runs; $list_exe)"
echo "bare loop:          $loop_ms ms (best of $runs)"
awk -v a="$list_ms" -v b="$loop_ms" 'BEGIN { printf "ratio:              %.2f\n", a / b }'
rm -rf "$suite"
