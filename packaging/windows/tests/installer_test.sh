#!/usr/bin/env bash
# The Windows installer, built by CPack and signed with a throwaway self-signed certificate,
# installed silently under Wine into a folder of the test's own: every signature (both programs
# in the installer and in the zip, the installer, the uninstaller it writes) verifies, the
# files, the Start-menu entry and the registry keys are there, the installed pelkor-list.exe
# writes the very list the built one writes, and the uninstaller takes everything away again,
# registry keys included. A zip built without a certificate holds unsigned programs.
#   installer_test.sh CPACK BUILD_DIR SCRATCH EMULATOR_SCRIPT WINE_BUILD_DIR LIST_EXE GENERATOR_EXE
set -euo pipefail
[ $# -eq 7 ] || { echo "usage: $0 CPACK BUILD_DIR SCRATCH EMULATOR WINE_BUILD_DIR LIST GENERATOR" >&2; exit 2; }
cpack=$1
build_dir=$2
scratch=$3
emulator=$4
wine_build_dir=$5
built_list=$6
generator=$7

rm -rf "$scratch"
mkdir -p "$scratch"
wine() { "$emulator" exec "$wine_build_dir" "$@" </dev/null; }
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# The certificate a vendor would have, made up for the test: code signing, valid for two days.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=PELKOR test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$scratch/key.pem" -out "$scratch/cert.pem" \
    >"$scratch/openssl.log" 2>&1 || { cat "$scratch/openssl.log" >&2; exit 1; }
verify() {
    osslsigncode verify -CAfile "$scratch/cert.pem" -in "$1" >"$scratch/verify.log" 2>&1 ||
        { cat "$scratch/verify.log" >&2; echo "no valid signature: $1" >&2; exit 1; }
    echo "signed: ${1#"$scratch"/}"
}
unzip_programs() {
    local zip
    zip=$(find "$1" -maxdepth 1 -name 'pelkor-*-win*.zip' | head -n 1)
    [ -n "$zip" ] || { echo "cpack made no zip in $1" >&2; exit 1; }
    unzip -q -o "$zip" -d "$2"
}

PELKOR_SIGN_CERT=$scratch/cert.pem PELKOR_SIGN_KEY=$scratch/key.pem \
    "$cpack" -G "NSIS;ZIP" --config "$build_dir/CPackConfig.cmake" -B "$scratch/cpack" \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; exit 1; }
installer=$(find "$scratch/cpack" -maxdepth 1 -name 'pelkor-*-win*.exe' | head -n 1)
[ -n "$installer" ] || { echo "cpack made no installer" >&2; exit 1; }
echo "installer: $(basename "$installer"), $(wc -c <"$installer") bytes"
verify "$installer"
unzip_programs "$scratch/cpack" "$scratch/zip"
for program in pelkor.exe pelkor-list.exe; do
    verify "$(find "$scratch/zip" -name "$program" | head -n 1)"
done

# Without a certificate nothing is signed.
env -u PELKOR_SIGN_CERT -u PELKOR_SIGN_KEY \
    "$cpack" -G ZIP --config "$build_dir/CPackConfig.cmake" -B "$scratch/unsigned" \
    >"$scratch/cpack-unsigned.log" 2>&1 || { cat "$scratch/cpack-unsigned.log" >&2; exit 1; }
unzip_programs "$scratch/unsigned" "$scratch/unsigned/zip"
for program in pelkor.exe pelkor-list.exe; do
    file=$(find "$scratch/unsigned/zip" -name "$program" | head -n 1)
    if osslsigncode verify -CAfile "$scratch/cert.pem" -in "$file" >/dev/null 2>&1; then
        echo "signed without a certificate given: $program" >&2
        exit 1
    fi
done
echo "unsigned without a certificate: pelkor.exe, pelkor-list.exe"

# The registry keys the installer writes: the vendor's (HKLM\Software\The PELKOR authors, or
# its 32-bit view under Wow6432Node for a 32-bit installer) and the uninstall entry.
vendor_keys=('HKLM\Software\The PELKOR authors' 'HKLM\Software\Wow6432Node\The PELKOR authors')
uninstall_keys=('HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PELKOR'
    'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\PELKOR')
present_keys() {
    local key
    for key in "${vendor_keys[@]}" "${uninstall_keys[@]}"; do
        # /reg:64: the 64-bit view, where Wow6432Node is the 32-bit one (wine may start the
        # 32-bit reg.exe, whose own view would be the 32-bit one).
        if wine reg query "$key" /reg:64 >/dev/null 2>&1; then echo "$key"; fi
    done
}

# A run that failed half-way leaves its keys in the prefix: the installer would then try to run
# the earlier uninstaller, gone with the scratch folder, and wait on its failure's message box.
for key in $(present_keys | tr ' ' '\a'); do
    wine reg delete "$(tr '\a' ' ' <<<"$key")" /f /reg:64 >/dev/null 2>&1 || true
done

# No blank in the path: the command line Wine builds would quote it, and NSIS takes /D= literally.
install_dir="$scratch/ProgramFiles/PELKOR"
# /D must come last and unquoted, as NSIS reads it.
wine "$installer" /S "/D=$(windows_path "$install_dir")"
for file in pelkor.exe pelkor-list.exe pelkor.html LICENSE.txt Uninstall.exe; do
    [ -f "$install_dir/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
for file in pelkor.exe pelkor-list.exe Uninstall.exe; do
    verify "$install_dir/$file"
done
keys=$(present_keys)
[ "$(printf '%s\n' "$keys" | grep -c 'PELKOR authors')" -eq 1 ] &&
    [ "$(printf '%s\n' "$keys" | grep -c 'Uninstall')" -eq 1 ] ||
    { echo "registry keys after installing: ${keys:-none}" >&2; exit 1; }
echo "registry: $(printf '%s' "$keys" | tr '\n' ';')"
prefix="$wine_build_dir/wine/drive_c"
entry_name='KOMA-R ﾊﾞｰｼﾞｮﾝ表示.lnk'
entries() { find "$prefix/ProgramData" "$prefix/users" -name "$entry_name" 2>/dev/null; }
[ -n "$(entries)" ] || { echo "no Start-menu entry \"$entry_name\"" >&2; exit 1; }
echo "Start-menu entry: $(entries | sed "s|^$prefix/||")"

# The same suite twice, one listed by each program.
wine "$generator" "$(windows_path "$scratch/built/suite")" "$(windows_path "$scratch/built/windir")"
wine "$generator" "$(windows_path "$scratch/installed/suite")" "$(windows_path "$scratch/installed/windir")"
wine "$built_list" "$(windows_path "$scratch/built/suite")" >/dev/null
wine "$install_dir/pelkor-list.exe" "$(windows_path "$scratch/installed/suite")" >/dev/null
cmp "$scratch/built/suite/version.lis" "$scratch/installed/suite/version.lis" ||
    { echo "the installed pelkor-list.exe writes another list" >&2; exit 1; }
echo "version.lis: $(wc -c <"$scratch/installed/suite/version.lis") bytes, the same from both"

# _?= runs the uninstaller in place, so it is done when it returns (it leaves itself behind).
wine "$install_dir/Uninstall.exe" /S "_?=$(windows_path "$install_dir")"
for file in pelkor.exe pelkor-list.exe pelkor.html LICENSE.txt; do
    [ ! -e "$install_dir/$file" ] || { echo "left behind: $file" >&2; exit 1; }
done
[ -z "$(entries)" ] || { echo "the Start-menu entry is left behind" >&2; exit 1; }
keys=$(present_keys)
[ -z "$keys" ] || { echo "registry keys left behind: $keys" >&2; exit 1; }
echo "uninstalled: the programs, the page, the Start-menu entry and the registry keys are gone"
rm -rf "$scratch"
