#!/bin/sh
# Runs a program that must refuse its command line.
#   expect_refusal.sh CODE STDERR_REGEX PROGRAM ARGS...
# The run must exit with CODE, print nothing on standard output but the
# usage, and its first line on standard error must match STDERR_REGEX.
code=$1
pattern=$2
shift 2
dir=$(mktemp -d) || exit 99
trap 'rm -rf "$dir"' EXIT
"$@" </dev/null >"$dir/out" 2>"$dir/err"
rc=$?
fail=0
if [ "$rc" -ne "$code" ]; then
  echo "exit code $rc, expected $code"
  fail=1
fi
if ! head -n 1 "$dir/err" | grep -Eq "$pattern"; then
  echo "the first line on standard error does not match /$pattern/"
  fail=1
fi
if [ -s "$dir/out" ]; then
  echo "standard output should be empty"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  echo "--- stderr"; head -c 600 "$dir/err"; echo
fi
exit "$fail"
