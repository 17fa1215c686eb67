#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it: a window where there is a display,
# otherwise a headless demo that leaves its screenshots, voice and log in out/demo. Unless given a
# --server of its own, the program talks to the project's stand-in of the maker's server, started
# here on a loopback port with the demo grid and stopped when the program ends; the stand-in also
# serves the video gallery's player page and video (the "youtube.mobile" service).
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys on paths relative to this checkout, so a clone at any path hits what
# another checkout compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
bash scripts/setup.sh
# BUILD_DIR and JOBS (parallel build jobs, all cores by default) may be set from outside.
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target tuftin maker_server

mkdir -p out/demo
server=()
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
user_server=no
for arg in "$@"; do
  case "$arg" in --server | --server=*) user_server=yes ;; esac
done
if [ "$user_server" = no ]; then
  port_file=out/demo/maker-server.port
  rm -f "$port_file"
  "$BUILD_DIR/tests/tools/maker_server" --fixtures tests/fixtures/maker \
    --grid-doc tests/fixtures/maker/grid-demo.json --port-file "$port_file" --log out/demo/maker-server.log \
    >/dev/null &
  server_pid=$!
  for _ in $(seq 100); do
    [ -s "$port_file" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$port_file" ]; then
    echo "run.sh: the demo server did not start (see out/demo/maker-server.log)" >&2
    exit 1
  fi
  base="http://127.0.0.1:$(cat "$port_file")"
  # The stand-in also plays the video host: the gallery's player page and its video.
  server=(--server "$base" --service "youtube.mobile=$base")
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD_DIR/app/tuftin" ${server[@]+"${server[@]}"} "$@"
  exit
fi
# The demo: a new user's home prepared behind the start-up screen, then the kitten's scene: the
# microphone popup answered "OK" and the child-mode question "NO"; the first start plays its toy
# sound code, then a sentence spoken at 4 s that the kitten repeats into out/demo/repeated.wav.
# Then the video gallery: its first video plays in its row (out/demo/gallery.png, its page and
# movie fetched from the stand-in while the clock stands still), and "save" closes it.
# The analytics log is out/demo/home/analytics.jsonl.
rm -rf out/demo/home
audio=()
if command -v espeak-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1; then
  espeak-ng -w out/demo/sentence.wav "Hello Tuftin, can you say this again?"
  sox out/demo/sentence.wav out/demo/voice.wav pad 4 3
  audio=(--mic out/demo/voice.wav --speaker out/demo/repeated.wav)
fi
printf '0.5 tap-title OK\n1.0 tap-title NO\n5.0 screenshot out/demo/listening.png\n' > out/demo/script.txt
# (the taps are the default phone's: only without options of the caller's)
if [ "$user_server" = no ] && [ $# -eq 0 ]; then
  printf '13.0 tap 80 82\n15.0 tap 160 132\n15.1 wait-idle\n16.5 screenshot out/demo/gallery.png\n18.5 tap-title save\n' \
    >> out/demo/script.txt
fi
"$BUILD_DIR/app/tuftin" --headless --home out/demo/home --script out/demo/script.txt --seconds 21 \
  --screenshot out/demo/last-frame.png ${audio[@]+"${audio[@]}"} ${server[@]+"${server[@]}"} "$@"
