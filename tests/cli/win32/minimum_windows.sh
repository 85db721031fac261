#!/usr/bin/env bash
# The oldest Windows a program runs on, checked: its header names that version (OS and
# subsystem version, which older Windows refuse to start), and every function it imports is in
# the list of what that version offers (LIST: "DLL!function" lines, DLL in lower case; "#"
# starts a comment). A function that is not on the list fails the test: either it is there
# since that version, and is added to the list after checking, or the program needs a newer
# Windows than it states.
#   minimum_windows.sh OBJDUMP LIST MAJOR MINOR EXE
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 OBJDUMP LIST MAJOR MINOR EXE" >&2; exit 2; }
objdump=$1
list=$2
major=$3
minor=$4
exe=$5

headers=$("$objdump" -p "$exe" | tr -d '\r')
status=0
for field in MajorOSystemVersion:$major MinorOSystemVersion:$minor \
    MajorSubsystemVersion:$major MinorSubsystemVersion:$minor; do
    name=${field%%:*}
    want=${field#*:}
    got=$(awk -v f="$name" '$1 == f { print $2 }' <<<"$headers")
    if [ "$got" = "$want" ]; then
        echo "ok: $name $got"
    else
        echo "$name is ${got:-missing}, not $want" >&2
        status=1
    fi
done

# The import table as objdump prints it: a "DLL Name:" line, then one line per function
# (address, hint, name) up to a blank line.
imports=$(awk '
    /^[[:space:]]*DLL Name:/ { dll = tolower($3); next }
    dll != "" && NF == 0 { dll = ""; next }
    dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll "!" $3 }
' <<<"$headers" | sort -u)
[ -n "$imports" ] || { echo "no imports found in $exe" >&2; exit 1; }
known=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$' | sort -u)
newer=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$known"))
echo "$(wc -l <<<"$imports") imported functions"
if [ -n "$newer" ]; then
    echo "imported, but not known to be in Windows $major.$minor:" >&2
    printf '  %s\n' $newer >&2
    status=1
fi
exit $status
