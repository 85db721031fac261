#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Packages already present are skipped; sudo is used only when not root.
set -euo pipefail

# openbox: the window manager that frames windows on the virtual displays of the tests (the
# Qt program's screen-fit test, the Wine session's desktop). icoutils: icotool, which makes the
# Windows program's icon from the SVG rendering (a test checks the kept .ico is current).
# nlohmann-json3-dev and libcli11-dev: pelkor-list's JSON reading and writing and its command
# line (header-only, so the Windows build uses the same headers); python3-jsonschema: the tests
# check the JSON forms against their published schema with it.
packages=(
    cmake ninja-build g++ clang libclang-rt-dev make
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libxcb1-dev
    fonts-ipafont-gothic icoutils
    xvfb xauth x11-utils openbox
    dpkg-dev file lintian desktop-file-utils appstream man-db
    nlohmann-json3-dev libcli11-dev python3-jsonschema
)
for arg in "$@"; do
    case "$arg" in
        # The tools `make bench` compares against and measures with.
        --bench) packages+=(hyperfine cssc binutils time) ;;
        # The Windows cross build and its packages (`make windows`, `make windows-package`):
        # the -posix mingw-w64 compilers, GoogleTest's sources to build for Windows, the
        # installer's tools (makensis; wrestool of icoutils reads the manifests back) and the
        # signing tool (osslsigncode). No Wine: building runs no Windows program.
        --windows) packages+=(mingw-w64 googletest nsis icoutils osslsigncode) ;;
        # The Windows tests under Wine (`make windows-test`, `make windows32-test`): Wine (wine64
        # alone puts no `wine` on PATH) with its 32-bit side (wine32 of the i386 architecture)
        # for the 32-bit build's tests, the Japanese locale's sources for Wine's code page 932,
        # and the installer test's tools (openssl makes its throwaway certificate, unzip opens
        # the zip to check its programs).
        --wine) packages+=(wine wine64 wine32:i386 locales openssl unzip) ;;
        *)
            echo "usage: $0 [--bench] [--windows] [--wine]" >&2
            exit 2
            ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Packages of another architecture (wine32:i386) need that architecture known to dpkg.
for p in "${missing[@]}"; do
    case $p in
        *:*)
            arch=${p#*:}
            if [ "$arch" != "$(dpkg --print-architecture)" ] &&
                ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
                echo "Adding the $arch architecture"
                "${sudo[@]}" dpkg --add-architecture "$arch"
            fi
            ;;
    esac
done
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# env, not a prefix assignment: sudo would drop the variable before apt-get sees it.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
