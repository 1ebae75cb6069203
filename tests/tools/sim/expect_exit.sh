#!/bin/sh
# Runs the driver on a small script and checks how it ends.
#   expect_exit.sh SIM CODE STDERR_REGEX STDOUT_LINES SCRIPT [DATA_DIR]
# SCRIPT is given with \n escapes. The run must exit with CODE, its standard
# error must match STDERR_REGEX (an empty regex: standard error must be
# empty) and it must print exactly STDOUT_LINES lines (one a dump).
sim=$1
code=$2
pattern=$3
lines=$4
script=$5
dir=$(mktemp -d) || exit 99
trap 'rm -rf "$dir"' EXIT
if [ -n "$6" ]; then
  printf '%b' "$script" | "$sim" --data "$6" >"$dir/out" 2>"$dir/err"
else
  printf '%b' "$script" | "$sim" >"$dir/out" 2>"$dir/err"
fi
rc=$?
fail=0
if [ "$rc" -ne "$code" ]; then
  echo "exit code $rc, expected $code"
  fail=1
fi
if [ -z "$pattern" ]; then
  if [ -s "$dir/err" ]; then
    echo "standard error should be empty"
    fail=1
  fi
elif [ "$(wc -l <"$dir/err")" -ne 1 ] || ! grep -Eq "$pattern" "$dir/err"; then
  echo "standard error does not match /$pattern/ on one line"
  fail=1
fi
got=$(wc -l <"$dir/out")
if [ "$got" -ne "$lines" ]; then
  echo "$got line(s) on standard output, expected $lines"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  echo "--- stderr"; cat "$dir/err"
  echo "--- stdout (first 300 bytes)"; head -c 300 "$dir/out"; echo
fi
exit "$fail"
