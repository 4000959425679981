#!/bin/sh
# Builds the Debian package of a build, as `cpack -G DEB` does for a user,
# and has Debian's package checker look at it: no error may be reported,
# and the package must carry its copyright file and change log.
# Usage: check_package.sh CPACK BUILD_DIR
set -eu
cpack=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gleaner-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

command -v lintian >/dev/null || fail "lintian missing (scripts/deps.sh installs it)"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.out" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.out")"
deb=$(ls "$work"/*.deb)
dpkg-deb -c "$deb" >"$work/contents"
for file in copyright changelog.gz; do
  grep -q " ./usr/share/doc/gleaner/$file\$" "$work/contents" || fail "the package has no $file"
done
# Errors fail the check; warnings are printed for whoever reads the log.
lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1 || fail "lintian: $(cat "$work/lintian.out")"
grep -v '^running with root' "$work/lintian.out" || true
echo "Debian package: lintian reports no errors"
