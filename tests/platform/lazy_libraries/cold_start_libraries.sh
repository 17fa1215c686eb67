#!/bin/sh
# A cold start on a prepared home (a first run prepares it) loads none of the libraries the
# program opens on first use: FFmpeg, EGL/GLES, libcurl and libarchive. Prints the count of objects
# a cold start loaded.
# cold_start_libraries.sh PROGRAM
set -eu
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$program" --headless --home "$home" --device iphone --retina --seconds 0.05 >/dev/null 2>&1
LD_DEBUG=files LD_DEBUG_OUTPUT="$home/ld" \
  "$program" --headless --home "$home" --device iphone --retina --seconds 0.05 >/dev/null 2>&1
loaded=$(sed -n 's/.*calling init: //p' "$home"/ld.* | sort -u)
count=$(printf '%s\n' "$loaded" | grep -c .) || true
echo "shared objects at a cold start: $count"
# The loader's log must name the objects it set up, or the check below proves nothing.
[ "$count" -gt 10 ] || { echo "no loader log"; exit 1; }
status=0
for name in libavcodec libavformat libavutil libswscale libswresample libEGL libGLESv2 libGLdispatch libcurl libarchive; do
  if printf '%s\n' "$loaded" | grep -q "/$name\.so"; then
    echo "loaded at a cold start: $name"
    status=1
  fi
done
exit $status
