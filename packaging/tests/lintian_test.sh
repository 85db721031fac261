#!/usr/bin/env bash
# The .deb as Debian's own checker sees it: lintian with every level shown, from errors down
# to pedantic and experimental tags. Any error or warning fails, and so does any other tag
# not accepted below with its reason.
# Usage: lintian_test.sh CPACK BUILD_DIR SCRATCH FORTIFIED COMPILER_ID
#   FORTIFIED: ON when the build compiles the programs with _FORTIFY_SOURCE (optimised,
#   no sanitizers), else OFF. COMPILER_ID: CMake's id of the C++ compiler (GNU, Clang).
set -euo pipefail
cpack=$1 build=$2 scratch=$3 fortified=$4 compiler=$5

# Tags accepted, each as its name and a shell pattern for the file it is about (the part
# lintian shows in brackets), with the reason.
accepted=(
    # The help page and its topic pages are the program's data, not documentation about the
    # package: F1 opens them at run time, and nothing may be read from /usr/share/doc at run
    # time, since an installation may leave that directory out (dpkg path-exclude).
    'package-contains-documentation-outside-usr-share-doc usr/share/pelkor/help/*.html'
    # pelkor is compiled with _FORTIFY_SOURCE=2, but it calls libc only with buffers whose
    # size is known at run time (reads and copies of file contents), so the compiler has no
    # call to turn into a checked __*_chk variant and lintian cannot see the flag. The
    # tag's own text names this case. pelkor-list, built from the same libraries, shows
    # checked calls (its printf family) and gets no such tag.
    'hardening-no-fortify-functions usr/bin/pelkor'
    # The list viewer program batch mode starts is built from the same libraries as pelkor,
    # for the same reason.
    'hardening-no-fortify-functions usr/libexec/pelkor/pelkor-viewer'
)
if [ "$fortified" != ON ]; then
    # Unoptimised and sanitizer builds leave _FORTIFY_SOURCE out on purpose: glibc refuses it
    # without optimisation, and the sanitizers replace the checked functions with their own.
    accepted+=('hardening-no-fortify-functions usr/bin/*')
elif [ "$compiler" != GNU ]; then
    # glibc checks the printf family only through a GCC builtin clang does not have, so a
    # clang build of pelkor-list keeps the unchecked calls as well, flag or no flag.
    accepted+=('hardening-no-fortify-functions usr/bin/*')
fi

rm -rf "$scratch"
mkdir -p "$scratch/tmp" "$scratch/home"
deb=$(bash "$(dirname "$0")/build_deb.sh" "$cpack" "$build" "$scratch/out")

# Lintian unpacks into TMPDIR; --no-cfg keeps any lintianrc of the machine or the user
# from changing what is checked or shown.
status=0
TMPDIR=$scratch/tmp HOME=$scratch/home lintian --no-cfg --profile debian \
    --display-info --pedantic --display-experimental --tag-display-limit 0 \
    --fail-on error,warning "$deb" >"$scratch/lintian.out" 2>"$scratch/lintian.err" || status=$?
echo "lintian $(lintian --version | sed 's/^Lintian v//') on $(basename "$deb"):"
cat "$scratch/lintian.out"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ "$status" -eq 1 ]; then
    cat "$scratch/lintian.err"
    fail "lintian did not run to the end"
fi
while IFS= read -r line; do
    [ -n "$line" ] || continue
    level=${line%%: *}
    rest=${line#*: }
    if [ "${rest%%: *}" != pelkor ]; then
        fail "unexpected lintian output: $line"
        continue
    fi
    tag=${rest#pelkor: }
    name=${tag%% *}
    about=
    [[ $tag =~ \[([^]]*)\]$ ]] && about=${BASH_REMATCH[1]}
    case $level in
    E | W)
        fail "$line"
        ;;
    I | P | X | C)
        ok=0
        for entry in "${accepted[@]}"; do
            # shellcheck disable=SC2053  # the file is a pattern
            [[ $name == "${entry%% *}" && $about == ${entry#* } ]] && ok=1 && break
        done
        [ "$ok" -eq 1 ] || fail "tag not accepted in this test: $line"
        ;;
    *)
        fail "unexpected lintian output: $line"
        ;;
    esac
done <"$scratch/lintian.out"
# With no E or W line, lintian must agree that nothing failed.
[ "$failures" -ne 0 ] || [ "$status" -eq 0 ] || fail "lintian exited with $status"

[ "$failures" -eq 0 ] || exit 1
echo "lintian accepts $(basename "$deb")"
