#!/usr/bin/env bash
# The list viewer on lists of several sizes, offscreen, each in a process of its own (peak
# memory only grows): seconds to read the list, then to show it at its end, and peak memory.
# usage: scripts/bench-viewer.sh [BUILD_DIR]   (default: build; needs viewer_bench built there)
# Environment: SIZES in MiB (default "0.1 1 2.3 10 63 250").
set -euo pipefail
build=${1:-build}
bench="$build/bin/viewer_bench"
[ -x "$bench" ] || { echo "bench-viewer: $bench not built (make build)" >&2; exit 2; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
for mib in ${SIZES:-0.1 1 2.3 10 63 250}; do
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime "$bench" "$mib"
done
