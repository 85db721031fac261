# The two commands of the README, plus the extras. Each target installs what it needs first
# (Debian's packages through scripts/install-deps.sh); on a machine that is not Debian, or
# that has them already, SKIP_DEPS=1 skips that step.
#   make PRESET=clang test    builds and tests with another preset, in that preset's directory
PRESET ?= default
# The build directory of each preset, as CMakePresets.json names it.
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
SKIP_DEPS ?=
DEPS := $(if $(SKIP_DEPS),@true,@scripts/install-deps.sh)

.PHONY: all deps configure build run test asan-test fuzz screenshots clean

all: build

deps:
	$(DEPS)

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# The main job on the demo suite: the desktop program on a display, else the list printed
# (saying so). Both find the demo install directory through its settings file, as on a real
# machine.
run: build
	@scripts/run-demo.sh $(BUILD_DIR)

test: build
	@ctest --preset $(PRESET)

# Benchmarks, never part of test: the scanner and the definition reader (pelkor_bench), then
# whole runs over generated suites against what and strings | grep, and the list viewer on
# lists of up to 250 MiB (docs/performance.md).
.PHONY: bench
bench: build
	$(DEPS) --bench
	@$(BUILD_DIR)/bin/pelkor_bench
	@scripts/bench-suite.sh $(BUILD_DIR)
	@scripts/bench-viewer.sh $(BUILD_DIR)

# The whole test suite under AddressSanitizer and UBSan, in build-asan.
asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

# Each libFuzzer target for FUZZ_SECONDS from its seeds, in build-fuzz; fails on any finding.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@fuzz/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Offscreen renderings of the main dialog, the About box, the picker and the viewer on the demo
# suite, seen at /opt/KOMA-R in a mount namespace of their own; shown in docs/desktop.md.
screenshots: build
	@scripts/screenshots.sh $(BUILD_DIR) docs/images

# The Windows build: a mingw-w64 cross build into build-windows, GoogleTest for Windows built
# inside it from Debian's sources. Building runs no Windows program, so it needs no Wine: the
# demo suite, test discovery and every other Windows program run when the tests do.
# windows32: the same for 32-bit Windows, in build-windows32. The targets are named as the
# presets are.
WINDOWS_DIR := build-windows
WINDOWS32_DIR := build-windows32

.PHONY: windows windows-test windows32 windows32-test windows-package windows-screenshots \
    windows-bench windows-host-tools windows-without-wine
windows windows32:
	$(DEPS) --windows
	@cmake --preset $@ >/dev/null
	@cmake --build --preset $@

# The proof that building for Windows needs no Wine: a copy of the sources configured and built
# with the windows preset on a PATH without Wine's programs, in build-windows-without-wine.
windows-without-wine:
	$(DEPS) --windows
	@scripts/windows-build-without-wine.sh windows

# Every test under Wine, in a session of the build directory's own (its prefix and server, and
# a virtual display for the desktop program's windows: Xvfb with openbox, started and stopped
# with it). One test compares the list pelkor-list.exe writes with the Linux pelkor-list's:
# the Linux build's pelkor-list and demo generator are built for it and named to the build.
# windows32-test: under Wine's 32-bit side.
HOST_TOOLS = -DPELKOR_HOST_LIST=$(CURDIR)/build/bin/pelkor-list \
    -DPELKOR_HOST_DEMO_GENERATOR=$(CURDIR)/build/demo/make_demo_suite
windows-host-tools:
	$(DEPS)
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target pelkor-list make_demo_suite

windows-test windows32-test: %-test: % windows-host-tools
	$(DEPS) --wine
	@cmake --preset $* $(HOST_TOOLS) >/dev/null
	@PELKOR_WINE_DISPLAY=virtual scripts/wine-session.sh run build-$* ctest --preset $*

# What a Windows user downloads, built on Linux by CPack: for each of 64-bit and 32-bit Windows
# the installer (NSIS) and the zip, in build-windows/ (pelkor-<version>-win64.exe and .zip) and
# build-windows32/ (pelkor-<version>-win32.exe and .zip). Given a code-signing certificate and
# its key (PEM files) in PELKOR_SIGN_CERT and PELKOR_SIGN_KEY, both programs, the uninstaller
# and the installer are signed (osslsigncode); without them all is built unsigned.
windows-package: windows windows32
	@cd $(WINDOWS_DIR) && cpack --config CPackConfig.cmake
	@cd $(WINDOWS32_DIR) && cpack --config CPackConfig.cmake

# The four dialogs as Windows draws them, captured under Wine on a virtual display in Japanese,
# on the demo suite installed as C:\KOMA-R in the prefix, at 96 DPI (100 %) and at 144 DPI
# (150 %, docs/images/windows/144dpi); shown in docs/desktop.md.
windows-screenshots: windows
	$(DEPS) --wine
	@PELKOR_WINE_DISPLAY=virtual scripts/wine-session.sh run $(WINDOWS_DIR) bash -c '\
	    set -e; \
	    scripts/wine-session.sh japanese $(WINDOWS_DIR); \
	    scripts/wine-session.sh exec $(WINDOWS_DIR) $(WINDOWS_DIR)/demo/make_demo_suite.exe \
	        "C:\KOMA-R" "C:\KOMA-R-windir" </dev/null; \
	    for dpi in 96 144; do \
	        scripts/wine-session.sh dpi $(WINDOWS_DIR) $$dpi; \
	        out=docs/images/windows; [ $$dpi = 96 ] || out=$$out/$${dpi}dpi; \
	        PELKOR_WINE_JAPANESE=1 scripts/wine-session.sh exec $(WINDOWS_DIR) \
	            $(WINDOWS_DIR)/bin/pelkor-screenshots.exe $$out "C:\KOMA-R" </dev/null; \
	    done; \
	    scripts/wine-session.sh dpi $(WINDOWS_DIR) 96'

# pelkor-list.exe over many definition files under Wine against a bare loop of the system calls
# each file needs (bench/win32/open_bench.cpp): the ratio docs/performance.md reports.
windows-bench: windows
	$(DEPS) --wine
	@scripts/wine-session.sh run $(WINDOWS_DIR) bench/win32/open_ratio.sh $(WINDOWS_DIR)

clean:
	@for dir in $(WINDOWS_DIR) $(WINDOWS32_DIR); do \
	    if [ -d $$dir/wine ]; then scripts/wine-session.sh stop $$dir; fi; \
	done
	rm -rf build build-clang build-asan build-fuzz $(WINDOWS_DIR) $(WINDOWS32_DIR) \
	    build-windows-without-wine
