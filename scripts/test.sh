#!/bin/sh
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them all under ctest, offscreen.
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
# page is rendered by man-db.
scripts/deps.sh python3 man-db grep poppler-utils fonts-dejavu-core desktop-file-utils xvfb xauth x11-utils dpkg-dev lintian \
  python3-pyatspi at-spi2-core dbus dbus-x11
# The archive tests make their archives with the standard tools.
scripts/deps.sh libarchive-dev libicu-dev p7zip-full zstd xz-utils bzip2 lz4 cpio genisoimage libpoppler-cpp-dev qpdf
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DGLEANER_SANITIZE=ON >/dev/null
cmake --build build/test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 600
