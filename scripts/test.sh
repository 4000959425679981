#!/bin/sh
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them all under ctest, offscreen; then the core's tests, the threaded
# search among them, under ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."
# ripgrep is not needed by the tests; grep's counts are the cross-check.
# Printed reports are read back with poppler's pdftotext, in DejaVu faces.
# The install check validates the desktop entry (desktop-file-utils); the
# window-title check reads real X11 titles under a virtual X server. The
# package check builds the .deb (dpkg-shlibdeps, from dpkg-dev) and runs
# Debian's checker, lintian, on it. The screen-reader check reads the window
# through the AT-SPI bus (at-spi2-core, Python's pyatspi) in a session bus.
# Exports are read back by Python's csv, json and html.parser; the manual
# page is rendered by man-db. The main window's sizes are checked under a
# real window manager, openbox, driven by wmctrl and xdotool.
scripts/deps.sh python3 man-db grep poppler-utils fonts-dejavu-core desktop-file-utils xvfb xauth x11-utils dpkg-dev lintian \
  python3-pyatspi at-spi2-core dbus dbus-x11 openbox wmctrl xdotool
# The archive tests make their archives with the standard tools; the
# replace's I/O error rows make an ext4 file system on a loop device.
scripts/deps.sh e2fsprogs libarchive-dev libicu-dev libsqlite3-dev p7zip-full zstd xz-utils bzip2 lz4 cpio genisoimage libpoppler-cpp-dev libexpat1-dev qpdf
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DGLEANER_SANITIZE=ON >/dev/null
cmake --build build/test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 600

# The core's tests again under ThreadSanitizer, which the address sanitizer
# cannot share a build with. Each suite runs in a process of its own: a test
# that starts a child process (the export tests run Python) leaves
# ThreadSanitizer's state in that process unusable, and every threaded test
# after it then reports races that are not there.
cd ../..
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DGLEANER_TSAN=ON >/dev/null
cmake --build build/tsan -j"$(nproc)" --target core_tests
export TSAN_OPTIONS="halt_on_error=0 exitcode=66"
build/tsan/tests/core_tests --gtest_list_tests | grep -v '^ ' | grep -v '^Running' | sed 's/\.$//' |
  xargs -P "$(nproc)" -I{} sh -c '
    log=$(mktemp)
    if ! build/tsan/tests/core_tests --gtest_filter="{}.*" >"$log" 2>&1; then
      cat "$log"; rm -f "$log"; echo "FAILED under ThreadSanitizer: {}"; exit 255
    fi
    rm -f "$log"'
echo "every core test suite passed under ThreadSanitizer"
