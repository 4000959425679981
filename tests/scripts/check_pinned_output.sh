#!/bin/sh
# A script pins Gleaner's output: the same `--run --export -` with
# --no-config gives the same bytes whatever the settings file holds, while
# without it the two settings files give different output (so the files do
# differ in what they change). Run as: check_pinned_output.sh GLEANER
set -eu
gleaner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

mkdir -p "$work/tree/sub" "$work/one/Sifter" "$work/two/Sifter"
printf 'before\nneedle one\nafter\n' > "$work/tree/a.txt"
printf 'x\ny\nneedle \351t\351\nz\n' > "$work/tree/sub/legacy.txt"
head='REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Sifter]'
printf '%s\n"ContextLines"=dword:00000002\n"LegacyTextEncoding"="KOI8-R"\n' "$head" \
  > "$work/one/Sifter/settings.reg"
printf '%s\n"ContextLines"=dword:00000000\n"MaxMatchLen"=dword:00000003\n' "$head" \
  > "$work/two/Sifter/settings.reg"

run() {  # CONFIG FORMAT [OPTION...]
  config=$1 format=$2
  shift 2
  status=0
  XDG_CONFIG_HOME="$work/$config" "$gleaner" "$work/tree" --search needle --subdirs --run \
    --export - --format "$format" "$@" > "$work/out" || status=$?
  [ "$status" -eq 0 ] || { echo "gleaner exited with $status" >&2; exit 1; }
  cat "$work/out"
}

for format in csv tsv jsonl html; do
  run one "$format" --no-config > "$work/one.$format"
  run two "$format" --no-config > "$work/two.$format"
  [ -s "$work/one.$format" ] || { echo "$format: nothing written" >&2; exit 1; }
  cmp "$work/one.$format" "$work/two.$format" || { echo "$format: --no-config output differs" >&2; exit 1; }
  # The line's own settings pin what the file would otherwise say.
  run one "$format" --context 1 --encoding ISO-8859-1 > "$work/one-pinned.$format"
  run two "$format" --context 1 --encoding ISO-8859-1 > "$work/two-pinned.$format"
  run two "$format" --no-config --context 1 --encoding ISO-8859-1 > "$work/none-pinned.$format"
  cmp "$work/one-pinned.$format" "$work/none-pinned.$format" || { echo "$format: --context/--encoding differ from the file's" >&2; exit 1; }
done
grep -q '"kind":"context"' "$work/one-pinned.jsonl" || { echo "--context 1 gave no context line" >&2; exit 1; }
grep -q 'needle été' "$work/one-pinned.jsonl" || { echo "--encoding ISO-8859-1 was not used" >&2; exit 1; }

run one jsonl > "$work/one-stored.jsonl"
run two jsonl > "$work/two-stored.jsonl"
if cmp -s "$work/one-stored.jsonl" "$work/two-stored.jsonl"; then
  echo "the two settings files give the same output: the check proves nothing" >&2
  exit 1
fi
echo ok
