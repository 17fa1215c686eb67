#!/usr/bin/env bash
# Runs the suites under the sanitizers: every test in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), then the suites whose code runs on worker threads in a
# build with ThreadSanitizer (build-tsan). Both builds reuse the compiler cache.
#
#   bash scripts/sanitize.sh [asan|tsan]...      (both by default)
#
# JOBS sets the compile and test jobs (default: the cores). A report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
# Room for the four builds (plain, two sanitized, fuzz), so one does not evict another.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
jobs=${JOBS:-$(nproc)}
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)

# The labels whose code hands work to other threads: the run loop and the foundation's queues,
# audio queues and the engine, downloads and uploads, extraction, the jigsaw's cutting, the
# recorder and both exports, and the ad networks' simulator.
THREADED='^(foundation|http|audio-platform|audio-engine|voice|paper-download|unzip|jigsaw|recorder|video-avi|video-mp4|video-flows|youtube|twitter-accounts|ads-fullscreen|rewardvideo|startup)$'

build() {
  local dir=$1 sanitizers=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUFTIN_SANITIZE="$sanitizers" \
    -DTUFTIN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" "$@"
}

# The build targets of the threaded labels (tuftin_label_NAME, see cmake/TuftinTargets.cmake), and
# the test tools, which carry tests of their own.
threaded_targets() {
  local labels=${THREADED#^(}
  labels=${labels%)\$}
  printf -- '--target\ntuftin_label_tools\n'
  local label
  for label in ${labels//|/ }; do printf -- '--target\ntuftin_label_%s\n' "$label"; done
}

for run in "${runs[@]}"; do
  case $run in
    asan)
      build build-asan address,undefined
      echo "sanitize: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
      ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0:allocator_may_return_null=1" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 1200
      ;;
    tsan)
      mapfile -t targets < <(threaded_targets)
      build build-tsan thread "${targets[@]}"
      echo "sanitize: the threaded suites under ThreadSanitizer"
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 1200 -L "$THREADED"
      ;;
    *) echo "sanitize: unknown run '$run' (asan or tsan)" >&2; exit 2 ;;
  esac
done
