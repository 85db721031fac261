#!/usr/bin/env bash
# Shows that building for Windows needs no Wine: a copy of the source tree (what git would
# check out, uncommitted changes included) is configured and built with the preset's own
# commands, `cmake --preset P && cmake --build --preset P`, on a PATH that holds every program
# of the current PATH except Wine's. Then neither a Wine prefix nor a session log may exist in
# its build directory. A Windows program run by the build would fail it: no `wine` to start.
#   windows-build-without-wine.sh [PRESET [WORK_DIR]]   (windows, build-windows-without-wine)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-windows}
work=$(realpath -m -- "${2:-$root/build-windows-without-wine}")

# PATH without Wine: each directory's programs linked into one directory, leaving out every
# program named wine* and every one that is Wine's program loader under another name
# (msiexec, regedit, ...).
bin="$work/path"
rm -rf "$bin"
mkdir -p "$bin"
IFS=: read -r -a directories <<<"$PATH"
for directory in "${directories[@]}"; do
    [ -d "$directory" ] || continue
    for program in "$directory"/*; do
        name=${program##*/}
        [ -x "$program" ] && [ ! -d "$program" ] && [ ! -e "$bin/$name" ] || continue
        case "$name $(realpath -m -- "$program")" in
            *wine*) continue ;;
        esac
        ln -s "$program" "$bin/$name"
    done
done
if PATH=$bin command -v wine wineserver wine64 >/dev/null 2>&1; then
    echo "$0: Wine is still on the stripped PATH" >&2
    exit 1
fi

source="$work/source"
rm -rf "$source"
mkdir -p "$source"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$root" && while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
    done) |
    tar -C "$root" --null -T - -cf - | tar -C "$source" -xf -

echo "Building preset $preset in $source with no Wine on PATH"
(cd "$source" && PATH=$bin && export PATH && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset")
for made in "$source"/build-*/wine "$source"/build-*/wine-session.log; do
    if [ -e "$made" ]; then
        echo "$0: the build ran Wine: $made exists" >&2
        exit 1
    fi
done
echo "Preset $preset configured and built without Wine; no Wine prefix was made"
