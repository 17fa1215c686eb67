#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz, runs each for SECONDS (default 300) from its seed corpus, and prints a table:
# target, executions, executions a second, coverage, findings. A finding (crash, leak, hang,
# sanitizer report) is saved as build-fuzz/findings/TARGET-*, and the script exits 1.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#   bash scripts/fuzz.sh build                   (the targets only, no run: CI builds them early)
#
# FUZZ_JOBS targets run at once (default 4), JOBS compile jobs (default 4). Each run starts from
# the seeds the build wrote (build-fuzz/fuzz-corpus-seeds/TARGET/, by tests/fuzz/make-corpus.sh);
# what it found new is kept in build-fuzz/fuzz-corpus/TARGET/ for the next run, never committed.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys on paths relative to this checkout, so a clone at any path (CI's) hits
# what another checkout compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
# Room for the four builds (plain, two sanitized, fuzz), so one does not evict another.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
seconds=${1:-300}
shift || true
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}
parallel=${FUZZ_JOBS:-4}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUFTIN_FUZZ=ON \
  -DTUFTIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tuftin_fuzzers
[ "$seconds" != build ] || exit 0

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in "$build"/fuzz-corpus-seeds/*/; do targets+=("$(basename "$dir")"); done
fi

findings="$build/findings"
logs="$build/fuzz-logs"
mkdir -p "$findings" "$logs"
# Sanitizer reports end the run with the input kept; process-wide caches of the font and text
# libraries are not leaks (the harnesses suppress them).
export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:max_allocation_size_mb=3072:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local target=$1
  local extra
  extra=$(awk -v t="$target" '$1 == t { $1 = ""; print }' tests/fuzz/options)
  mkdir -p "$build/fuzz-corpus/$target"
  rm -f "$findings/$target"-*
  # shellcheck disable=SC2086
  timeout --kill-after=30 $((seconds + 120)) "$build/fuzz/fuzz_$target" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" $extra \
    "$build/fuzz-corpus/$target" "$build/fuzz-corpus-seeds/$target" >"$logs/$target.log" 2>&1 || true
}
export -f run_one
export build findings logs seconds
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

status=0
printf '%-18s %12s %8s %8s %9s\n' target executions exec/s cov findings
for target in "${targets[@]}"; do
  log="$logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$findings" -name "$target-*" | wc -l)
  printf '%-18s %12s %8s %8s %9s\n' "$target" "${runs:-?}" "${rate:-?}" "${cov:-?}" "$found"
  if [ "$found" -gt 0 ] || [ -z "$runs" ]; then
    status=1
    echo "  $target: see $log" >&2
  fi
done
exit $status
