#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it: a window where there is a display,
# otherwise a headless demo that leaves its screenshots, voice and log in out/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# BUILD_DIR and JOBS (parallel build jobs, all cores by default) may be set from outside.
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target tuftin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/tuftin" "$@"
fi
# The demo: a new user's home prepared behind the start-up screen, then the kitten's scene: the
# microphone popup answered "OK" and the child-mode question "NO"; the first start plays its toy
# sound code, then a sentence spoken at 4 s that the kitten repeats into out/demo/repeated.wav.
# The analytics log is out/demo/home/analytics.jsonl.
mkdir -p out/demo
rm -rf out/demo/home
audio=()
if command -v espeak-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1; then
  espeak-ng -w out/demo/sentence.wav "Hello Tuftin, can you say this again?"
  sox out/demo/sentence.wav out/demo/voice.wav pad 4 3
  audio=(--mic out/demo/voice.wav --speaker out/demo/repeated.wav)
fi
printf '0.5 tap-title OK\n1.0 tap-title NO\n5.0 screenshot out/demo/listening.png\n' > out/demo/script.txt
exec "$BUILD_DIR/app/tuftin" --headless --home out/demo/home --script out/demo/script.txt --seconds 12 \
  --screenshot out/demo/last-frame.png ${audio[@]+"${audio[@]}"} "$@"
