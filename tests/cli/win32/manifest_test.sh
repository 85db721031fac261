#!/usr/bin/env bash
# A Windows program's manifest, read back from the executable (resource type 24): it names the
# executable's own processor, asks for no elevation, knows Windows 7 to 11, and declares
# per-monitor v2 awareness of the display's scaling with the system-wide form for older
# Windows, so that Windows never stretches its bitmaps at 125 % or 150 %. With
# --common-controls, it also asks for Common Controls 6.
#   manifest_test.sh WRESTOOL OBJDUMP EXE [--common-controls]
set -euo pipefail
[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 WRESTOOL OBJDUMP EXE [--common-controls]" >&2; exit 2; }
wrestool=$1
objdump=$2
exe=$3
common_controls=${4:-}

manifest=$("$wrestool" -x --raw --type=24 "$exe" | tr -d '\r')
[ -n "$manifest" ] || { echo "no manifest in $exe" >&2; exit 1; }
status=0
expect() {  # expect DESCRIPTION EXTENDED-REGEX
    if grep -Eq -- "$2" <<<"$manifest"; then
        echo "ok: $1"
    else
        echo "missing from the manifest: $1 ($2)" >&2
        status=1
    fi
}

case $("$objdump" -f "$exe" | sed -n 's/.*file format //p') in
    pei-x86-64) arch=amd64 ;;
    pei-i386) arch=x86 ;;
    *) echo "not a 32-bit or 64-bit x86 Windows executable: $exe" >&2; exit 1 ;;
esac
# The program's own identity is the first assemblyIdentity; a dependency's may name "*".
own=$(grep -m1 -o '<assemblyIdentity [^>]*>' <<<"$manifest")
if grep -q "processorArchitecture=\"$arch\"" <<<"$own"; then
    echo "ok: processorArchitecture $arch, the executable's own"
else
    echo "the manifest's identity does not name the executable's processor ($arch): $own" >&2
    status=1
fi
expect "no elevation" '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
expect "system-wide scaling awareness (Windows Vista to 10 1511)" \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>'
expect "per-monitor v2 awareness, system-wide where v2 is unknown" \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, System</dpiAwareness>'
expect "Windows 7 supported" '<supportedOS Id="\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}"/>'
expect "Windows 10 and 11 supported" '<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>'
if [ "$common_controls" = --common-controls ]; then
    expect "Common Controls 6" 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
fi
exit $status
