#!/bin/sh
# Installs a build into a temporary prefix, as `cmake --install` does for a
# user, and checks what lands where: the program, its manual where the
# program looks for it, the desktop entry (accepted by desktop-file-validate)
# and the icon. Then the installed program is started offscreen and sent a
# termination: it must end by itself and leave no private folder behind.
# Usage: check_install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gleaner-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/gleaner
lib/gleaner/libgleaner-pdf.so
share/applications/gleaner.desktop
share/doc/gleaner/README.md
share/doc/gleaner/changelog.gz
share/doc/gleaner/copyright
share/gleaner/SIFTER.HLP.html
share/icons/hicolor/scalable/apps/gleaner.svg
share/man/man1/gleaner.1.gz"
found=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "installed files differ:
$found"
[ -x "$prefix/bin/gleaner" ] || fail "the program is not executable"

# Poppler is loaded with the PDF module when a PDF is first read, not at
# every start: the program does not need it, the module does and finds it.
ldd "$prefix/bin/gleaner" | grep -q poppler && fail "the program itself needs poppler"
modules=$(ldd "$prefix/lib/gleaner/libgleaner-pdf.so")
echo "$modules" | grep -q "not found" && fail "the PDF module lacks a library: $modules"
echo "$modules" | grep -q poppler-cpp || fail "the PDF module does not load poppler"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (scripts/deps.sh installs desktop-file-utils)"
entry="$prefix/share/applications/gleaner.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
for line in "Name=Gleaner" "Categories=Utility;" "Icon=gleaner" "Exec=gleaner %f" "Type=Application" \
            "MimeType=inode/directory;" "Actions=SearchInFolder;" "[Desktop Action SearchInFolder]" \
            "Name=Search in Folder"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q "^Comment=." "$entry" || fail "the desktop entry has no comment"

# The manual page renders without a warning of man's or groff's.
page="$prefix/share/man/man1/gleaner.1.gz"
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed: $warnings"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "the manual page lacks its EXIT STATUS"

# Started from its installed place, with a temporary folder of its own, then
# asked to end as a session's end asks it.
runtemp="$work/tmp"
mkdir "$runtemp"
mkdir -m 700 "$work/runtime"
TMPDIR="$runtemp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$prefix/bin/gleaner" >"$work/out" 2>&1 &
pid=$!
tries=0
until ls "$runtemp" | grep -q '^gleaner-'; do
  tries=$((tries + 1))
  [ $tries -le 300 ] || { kill -KILL $pid 2>/dev/null; fail "no private folder appeared: $(cat "$work/out")"; }
  sleep 0.1
done
[ -f "$(ls -d "$runtemp"/gleaner-*)/gleaner.lock" ] || fail "the private folder holds no lock file"
kill -TERM $pid
status=0
wait $pid || status=$?
[ $status -eq 0 ] || fail "the program ended with status $status on SIGTERM: $(cat "$work/out")"
left=$(ls "$runtemp")
[ -z "$left" ] || fail "left behind in the temporary folder: $left"

echo "install layout: 8 files; desktop entry valid; manual page renders; installed program closes on SIGTERM"
