#!/usr/bin/env bash
# The Linux screenshots (make screenshots), rendered offscreen with the demo suite where a
# customer would have the suite installed, /opt/KOMA-R, so no path of the build machine shows
# in them: in a mount namespace of its own (and a user namespace of its own where not root),
# /opt is an empty tmpfs, the demo suite is bound onto /opt/KOMA-R and a settings file there
# names it. Nothing outside the namespace sees any of it.
# usage: scripts/screenshots.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/screenshots.sh BUILD_DIR OUTPUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
install=/opt/KOMA-R

if [ "${PELKOR_SCREENSHOTS_NAMESPACE:-}" != 1 ]; then
    options=(--mount)
    [ "$(id -u)" -eq 0 ] || options+=(--map-root-user)
    exec env PELKOR_SCREENSHOTS_NAMESPACE=1 unshare "${options[@]}" bash "$0" "$build" "$out"
fi
mount -t tmpfs -o mode=0755 pelkor-screenshots /opt
mkdir -p "$install" /opt/windir
mount --bind "$build/demo/suite" "$install"
printf '[SYSTEM]\r\nHOME=%s\r\n' "$install" >/opt/windir/rivazivu.ini
cd /
WINDIR=/opt/windir XDG_CONFIG_HOME=/opt/windir QT_QPA_PLATFORM=offscreen \
    "$build/bin/pelkor-screenshots" "$out"
