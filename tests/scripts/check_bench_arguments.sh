#!/bin/sh
# gleaner-bench refuses what it cannot run with a sentence saying why and
# exit status 2, and runs what it can. Run as: check_bench_arguments.sh BENCH
set -eu
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'needle\n' > "$work/a.txt"
failures=0
check() {  # STATUS SAID ARGUMENT...
  want=$1 said=$2
  shift 2
  status=0
  "$bench" "$@" > "$work/out" 2> "$work/err" || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$said" "$work/err" "$work/out"; then
    echo "FAILED: $* -> $status, wanted $want and \"$said\": $(cat "$work/err")" >&2
    failures=$((failures + 1))
  fi
}
check 2 "--threads x: the value must be a whole number" --threads x "$work" '*.*' needle
check 2 "--threads -1: the value must be a whole number" --threads=-1 "$work" '*.*' needle
check 2 "$work/missing: not a folder" "$work/missing" '*.*' needle
check 2 "DIR MASKS TEXT are three words, not 2" "$work" '*.*'
check 2 "unknown option --frobnicate" --frobnicate "$work" '*.*' needle
check 0 "1 match in 1 file" --threads 1 "$work" '*.*' needle
[ "$failures" -eq 0 ] && echo ok
