#!/bin/sh
# Signs one Windows executable in place (Authenticode, SHA-256) with the vendor's certificate
# and key, PEM files named by PELKOR_SIGN_CERT and PELKOR_SIGN_KEY; with PELKOR_SIGN_TIMESTAMP
# (a time-stamping server's URL) the signature is time-stamped, so that it stays valid after
# the certificate expires. Run by cpack and makensis for every program, the uninstaller and
# the installer.
#   sign-file.sh FILE
set -eu
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
file=$1
set -- sign -certs "$PELKOR_SIGN_CERT" -key "$PELKOR_SIGN_KEY" -h sha256 -n PELKOR
if [ -n "${PELKOR_SIGN_TIMESTAMP:-}" ]; then
    set -- "$@" -ts "$PELKOR_SIGN_TIMESTAMP"
fi
rm -f "$file.signed"
osslsigncode "$@" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
