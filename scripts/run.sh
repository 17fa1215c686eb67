#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it: a window where there is a display,
# otherwise a headless demo that leaves its screenshots, voice and log in out/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tuftin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/tuftin" "$@"
fi
mkdir -p out/demo
exec "$BUILD_DIR/app/tuftin" --headless --home out/demo/home --seconds 10 \
  --screenshot out/demo/last-frame.png "$@"
