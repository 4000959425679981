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
mkdir -m 700 "$work/runtime"

expected="bin/gleaner
lib/gleaner/gleaner-pdf-reader
lib/gleaner/libgleaner-archive.so
lib/gleaner/libgleaner-sqlite.so
lib/gleaner/libgleaner-window.so
lib/gleaner/libgleaner-zip.so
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

# Libzip, libarchive and SQLite are loaded with their modules when first
# needed, not at every start, and poppler only ever in the PDF reader's
# process: the program does not need them, each module (and the reader)
# needs its own and finds it.
for pair in libgleaner-zip.so:libzip libgleaner-archive.so:libarchive libgleaner-sqlite.so:libsqlite3 \
            gleaner-pdf-reader:poppler-cpp; do
  module=${pair%%:*}
  library=${pair#*:}
  ldd "$prefix/bin/gleaner" | grep -q "$library" && fail "the program itself needs $library"
  needs=$(ldd "$prefix/lib/gleaner/$module")
  echo "$needs" | grep -q "not found" && fail "$module lacks a library: $needs"
  echo "$needs" | grep -q "$library" || fail "$module does not load $library"
done
[ -x "$prefix/lib/gleaner/gleaner-pdf-reader" ] || fail "the PDF reader is not executable"
# Qt's widgets and GUI come with the window's module, loaded only when a
# window opens: a run without a window, help and version never load them.
for library in libQt6Widgets libQt6Gui; do
  ldd "$prefix/bin/gleaner" | grep -q "$library" && fail "the program itself needs $library"
  ldd "$prefix/lib/gleaner/libgleaner-window.so" | grep -q "$library" || fail "the window's module lacks $library"
done
ldd "$prefix/lib/gleaner/libgleaner-window.so" | grep -q "not found" && fail "the window's module lacks a library"

# The installed program finds its PDF reader beside its modules: a headless
# run reads a PDF's text through it.
mkdir "$work/docs" "$work/docs-tmp"
body='BT /F1 12 Tf 40 700 Td (Region North) Tj ET'
{
  printf '%%PDF-1.4\n'
  printf '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
  printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
  printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >> endobj\n'
  printf '4 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n'
  printf '5 0 obj << /Length %d >> stream\n%s\nendstream endobj\n' ${#body} "$body"
  printf 'trailer << /Root 1 0 R >>\n%%%%EOF\n'
} >"$work/docs/report.pdf"
TMPDIR="$work/docs-tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$prefix/bin/gleaner" "$work/docs" \
  --search North --run --documents --no-config --export "$work/found.csv" >"$work/out" 2>&1 ||
  fail "the headless run over a PDF failed: $(cat "$work/out")"
grep -q "report.pdf.*,D," "$work/found.csv" || fail "the PDF's text was not found: $(cat "$work/found.csv" "$work/out")"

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

echo "install layout: 8 files; the installed program reads a PDF through its reader; desktop entry valid; manual page renders; installed program closes on SIGTERM"
