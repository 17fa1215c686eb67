#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys on paths relative to this checkout, so a clone at any path (CI's) hits
# what another checkout compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
# Room for the four builds (plain, two sanitized, fuzz), so one does not evict another.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600
