#!/usr/bin/env bash
# The page engine runs in the page helper only: the program neither holds litehtml's or gumbo's
# code nor loads their libraries, so no thread of it can run them on a page. The helper does hold
# them (the check sees what it looks for).
#
#   engine-outside-the-program.sh PROGRAM HELPER
set -euo pipefail
program=$1
helper=$2
engine='litehtml|gumbo_'

# Its symbols that name the engine (defined or referenced), and the engine's libraries it needs.
found() {
  { nm -C "$1" 2>/dev/null || true; nm -C -D "$1" 2>/dev/null || true; } | grep -E "$engine" | head -3 || true
  readelf -d "$1" | grep NEEDED | grep -E 'liblitehtml|libgumbo' || true
}

holds() {
  [ -n "$(found "$1")" ]
}

if holds "$program"; then
  echo "FAIL: $program holds the page engine:"
  found "$program"
  exit 1
fi
if ! holds "$helper"; then
  echo "FAIL: the check finds no engine in the helper $helper either"
  exit 1
fi
echo "the program holds no page engine; its helper does"
