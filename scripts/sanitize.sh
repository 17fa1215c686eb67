#!/usr/bin/env bash
# Runs the suites under the sanitizers: every test in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), then the suites whose code runs on worker threads in a
# build with ThreadSanitizer (build-tsan). Both builds reuse the compiler cache. With both runs,
# the ThreadSanitizer build and then its suites run while the first run's tests run (their output
# goes to build-tsan/output.txt and is shown after the first run's).
#
#   bash scripts/sanitize.sh [asan|tsan]...      (both by default)
#   bash scripts/sanitize.sh build [asan|tsan]...  (the builds, no test: CI builds them early)
#   bash scripts/sanitize.sh targets [asan|tsan]... (what each build makes, one line each)
#
# Both builds compile with clang: for the same instrumented code it takes about half the time gcc
# does (an AddressSanitizer object at -O2 costs gcc twice a plain compile, clang three quarters).
#
# JOBS sets the compile jobs (default: the cores), TEST_JOBS the tests run at once (default: JOBS),
# TSAN_JOBS the threaded suites' tests at once beside the whole suite (default: a third of JOBS).
# ASAN_LABELS and TSAN_LABELS (ctest label expressions, '^(web|store)$') narrow each run, and its
# build, to those labels' suites (by default the whole suite, and the threaded labels below; empty:
# the whole suite). A report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
# Room for the four builds (plain, two sanitized, fuzz), so one does not evict another.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
# Programs the build runs (the art generator) check for leaks; the system libraries' own
# process-long caches are listed in this file.
# The count of what they matched is not printed: tests of the program check that its terminal
# stays quiet.
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/sanitizers/lsan.supp:print_suppressions=0"
# ThreadSanitizer's: the system libraries whose own atomic guards it cannot see (that file says why).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/sanitizers/tsan.supp"
jobs=${JOBS:-$(nproc)}
test_jobs=${TEST_JOBS:-$jobs}
tsan_jobs=${TSAN_JOBS:-$(( (jobs + 2) / 3 ))}
step=
case ${1-} in
  build|targets) step=$1; shift ;;
esac
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)
for run in "${runs[@]}"; do
  case $run in
    asan|tsan) ;;
    *) echo "sanitize: unknown run '$run' (asan, tsan, or build or targets first)" >&2; exit 2 ;;
  esac
done

# The labels whose code hands work to other threads: the run loop and the foundation's queues,
# audio queues and the engine, downloads and uploads, extraction, the jigsaw's cutting, the
# recorder and both exports, the ad networks' simulator, and the web view's page helper threads.
THREADED='^(foundation|http|audio-platform|audio-engine|voice|paper-download|unzip|jigsaw|recorder|video-avi|video-mp4|video-flows|youtube|twitter-accounts|ads-fullscreen|rewardvideo|startup|web)$'

configure() {
  # A build configured with another compiler starts again.
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*/clang++-14$' "$1/CMakeCache.txt"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTUFTIN_SANITIZE="$2" -DTUFTIN_BUILD_BENCH=OFF >/dev/null
}

ASAN_LABELS=${ASAN_LABELS-}
TSAN_LABELS=${TSAN_LABELS-$THREADED}

# The build targets of the labels in $1, '^(a|b)$': tuftin_label_NAME builds what that label's
# tests run, and no more (cmake/TuftinTargets.cmake; tests/ci checks it); nothing for the whole
# suite.
label_targets() {
  [ -n "$1" ] || return 0
  local labels=${1#^(}
  labels=${labels%)\$}
  local label
  for label in ${labels//|/ }; do printf -- '--target\ntuftin_label_%s\n' "$label"; done
}

# Each step says how long it took, so CI's log shows which one grew.
timed() {
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "sanitize: $1 took $((SECONDS - start)) s"
  return "$status"
}

build_asan() {
  local targets
  mapfile -t targets < <(label_targets "$ASAN_LABELS")
  configure build-asan address,undefined
  cmake --build build-asan -j "$jobs" "${targets[@]}"
}

# The build's own programs (the art generator, the tests' listing) run under ThreadSanitizer too;
# a report there is printed, but only the threaded suites below pass or fail on one (the
# generator's threads drive pango, cairo and FreeType, whose own locking it cannot follow).
build_tsan() {
  local targets
  mapfile -t targets < <(label_targets "$TSAN_LABELS")
  configure build-tsan thread
  TSAN_OPTIONS="$TSAN_OPTIONS:halt_on_error=0:exitcode=0" cmake --build build-tsan -j "$jobs" "${targets[@]}"
}

# ctest starts the tests it knows to be slow first; until a sanitized build has timed its own,
# the plain build's times (scripts/test.sh's run) give the order, so the longest program tests do
# not start last and hold the run up alone.
seed_costs() {
  local costs=Testing/Temporary/CTestCostData.txt
  if [ ! -f "$1/$costs" ] && [ -f "build/$costs" ]; then
    mkdir -p "$1/Testing/Temporary"
    cp "build/$costs" "$1/$costs"
  fi
}

# Every test but two labels: `layering` reads the libraries' symbols and runs none of their code,
# and `fuzz` replays the corpora that scripts/fuzz.sh runs under these same sanitizers (a run of
# a few labels may name `fuzz`, where the fuzzers' own build is not made).
test_asan() {
  local select=(-LE '^(layering|fuzz)$')
  if [ -n "$ASAN_LABELS" ]; then
    select=(-L "$ASAN_LABELS" -LE '^layering$')
    echo "sanitize: the labels $ASAN_LABELS under AddressSanitizer and UndefinedBehaviorSanitizer"
  else
    echo "sanitize: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  fi
  seed_costs build-asan
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0:allocator_may_return_null=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$test_jobs" --timeout 1200 "${select[@]}"
}

test_tsan() {
  echo "sanitize: the labels $TSAN_LABELS under ThreadSanitizer"
  seed_costs build-tsan
  ctest --test-dir build-tsan --output-on-failure -j "${1:-$test_jobs}" --timeout 1200 -L "$TSAN_LABELS"
}

if [ "$step" = targets ]; then
  for run in "${runs[@]}"; do
    labels=ASAN_LABELS
    [ "$run" = asan ] || labels=TSAN_LABELS
    mapfile -t targets < <(label_targets "${!labels}" | grep -vx -- --target)
    echo "$run: ${!labels:-the whole suite}: ${targets[*]:-every target}"
  done
  exit 0
fi
if [ "$step" = build ]; then
  for run in "${runs[@]}"; do timed "build_$run"; done
  exit 0
fi

if [ "${runs[*]}" = "asan tsan" ]; then
  timed build_asan
  # The ThreadSanitizer build, then its suites, run beside the first run's tests (their output,
  # build-tsan/output.txt, is shown after it): the threaded suites take cores the whole suite
  # leaves idle while its tests wait and at its end.
  mkdir -p build-tsan
  {
    if ! timed build_tsan >build-tsan/build-output.txt 2>&1; then
      tail -n 100 build-tsan/build-output.txt
      echo "sanitize: the ThreadSanitizer build failed" >&2
      exit 1
    fi
    tail -n 1 build-tsan/build-output.txt
    timed test_tsan "$tsan_jobs"
  } >build-tsan/output.txt 2>&1 &
  tsan=$!
  asan_status=0
  timed test_asan || asan_status=$?
  tsan_status=0
  wait "$tsan" || tsan_status=$?
  cat build-tsan/output.txt
  [ "$asan_status" -eq 0 ] || exit "$asan_status"
  exit "$tsan_status"
fi

for run in "${runs[@]}"; do
  timed "build_$run"
  timed "test_$run"
done
