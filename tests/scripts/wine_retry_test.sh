#!/usr/bin/env bash
# The Windows tests' emulator (wine-session.sh exec) starts a program once more only when Wine
# did not start it at all (a failure at once, with no output), and says so; every other result
# (success, a failure with output, a failure after a while) is passed on as it is, the two
# streams byte for byte apart. A stand-in `wine` on PATH plays each case; it counts its starts.
#   wine_retry_test.sh WINE_SESSION_SCRIPT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 WINE_SESSION_SCRIPT" >&2; exit 2; }
session=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# A server is running already: the session starts none.
printf '#!/bin/sh\nexit 2\n' >"$scratch/bin/wineserver"
cat >"$scratch/bin/wine" <<'WINE'
#!/usr/bin/env bash
count_file=$FAKE_WINE_DIR/starts
starts=$(($(cat "$count_file" 2>/dev/null || echo 0) + 1))
echo $starts >"$count_file"
case $FAKE_WINE_CASE in
    silent-once) [ $starts -gt 1 ] || exit 1; printf 'out %s\n' "$*"; printf 'err\n' >&2 ;;
    silent-always) exit 3 ;;
    fails-with-output) printf 'cannot open\n' >&2; exit 4 ;;
    slow-silent) sleep 1.2; exit 5 ;;
    bytes) printf 'a\0b\r\r\nc'; printf 'e\0' >&2 ;;
esac
WINE
chmod +x "$scratch/bin/wineserver" "$scratch/bin/wine"

failures=0
# check CASE STATUS STARTS STDOUT STDERR: the session's exec of one case.
check() {
    local case=$1 status=0
    rm -f "$scratch/starts"
    PATH=$scratch/bin:$PATH FAKE_WINE_DIR=$scratch FAKE_WINE_CASE=$case \
        "$session" exec "$scratch/build" prog.exe "an arg" </dev/null \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    local starts
    starts=$(cat "$scratch/starts")
    if [ "$status" != "$2" ] || [ "$starts" != "$3" ] ||
        ! cmp -s "$scratch/out" <(printf "$4") || ! cmp -s "$scratch/err" <(printf "$5"); then
        echo "FAIL $case: status $status (want $2), $starts starts (want $3)" >&2
        echo "  stdout: $(od -c "$scratch/out" | head -n 3)" >&2
        echo "  stderr: $(od -c "$scratch/err" | head -n 3)" >&2
        failures=$((failures + 1))
    else
        echo "ok $case"
    fi
}
check silent-once 0 2 'out prog.exe an arg\n' \
    'Wine did not start prog.exe; retrying (it ended at once, status 1, no output)\nerr\n'
check silent-always 3 2 '' \
    'Wine did not start prog.exe; retrying (it ended at once, status 3, no output)\n'
check fails-with-output 4 1 '' 'cannot open\n'
check slow-silent 5 1 '' ''
check bytes 0 1 'a\0b\r\r\nc' 'e\0'
[ $failures -eq 0 ]
