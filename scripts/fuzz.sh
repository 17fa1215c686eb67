#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz, runs each from its seed corpus, and prints a table: target, executions,
# executions a second, coverage, findings. A finding (crash, leak, hang, sanitizer report) is
# saved as build-fuzz/findings/TARGET-*, and the script exits 1.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   each target for SECONDS (default 300)
#   bash scripts/fuzz.sh gate [TARGET...]        CI's gate: each target a fixed number of runs
#                                                with a fixed seed, from its seeds alone
#   bash scripts/fuzz.sh build                   (the targets only, no run: CI builds them early)
#
# FUZZ_JOBS targets run at once (default 4), JOBS compile jobs (default 4). Each run starts from
# the seeds the build wrote (build-fuzz/fuzz-corpus-seeds/TARGET/, by tests/fuzz/make-corpus.sh).
# A timed run keeps what it found new in build-fuzz/fuzz-corpus/TARGET/ for the next timed run
# (never committed). The gate starts from the seeds alone each time and runs each target the
# number of times tests/fuzz/gate-runs gives, with the seed FUZZ_SEED (default 1), which also
# seeds what the harnesses draw at random: the same commit gives the same inputs, the same
# executions and the same answer however busy the machine is.
# Each target may use an equal share of half the machine's memory (at most 2,560 MB), so the
# targets running at once never take more than half of it together.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache keys on paths relative to this checkout, so a clone at any path (CI's) hits
# what another checkout compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
# Room for the four builds (plain, two sanitized, fuzz), so one does not evict another.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-40G}"
seconds=${1:-300}
shift || true
case $seconds in
  build|gate) ;;
  *[!0-9]*|'') echo "fuzz: SECONDS must be a number, 'gate' or 'build', not '$seconds'" >&2; exit 2 ;;
esac
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}
parallel=${FUZZ_JOBS:-4}
seed=${FUZZ_SEED:-1}
# The harnesses seed what the code draws at random from it too (tests/fuzz/FuzzSupport.cpp).
export FUZZ_SEED=$seed
# libFuzzer's timeouts are real time, and so is the cut of a run: a busy machine stretches an
# input's run by the targets sharing each core and the load already on it, so both are stretched
# by as much (an idle machine with a target a core keeps 25 s an input).
stretch=$(awk -v targets="$parallel" -v cores="$(nproc)" '{ s = (targets + $1) / cores; print (s > 1 ? int(s + 0.999) : 1) }' /proc/loadavg)
memory_mb=$(awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo)
rss_limit=$(( memory_mb / 2 / parallel ))
[ "$rss_limit" -le 2560 ] || rss_limit=2560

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
  local extra corpus length runs
  extra=$(awk -v t="$target" '$1 == t { $1 = ""; print }' tests/fuzz/options)
  if [ "$seconds" = gate ]; then
    runs=$(awk -v t="$target" '$1 == t { print $2 }' tests/fuzz/gate-runs)
    # What the gate finds new is thrown away: the next gate starts from the same seeds.
    corpus="$build/fuzz-gate-corpus/$target"
    rm -rf "$corpus"
    length=(-runs="${runs:?tests/fuzz/gate-runs has no line for $target}" -seed="$seed")
  else
    corpus="$build/fuzz-corpus/$target"
    length=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus"
  rm -f "$findings/$target"-*
  # A gate run that hangs is cut after an hour (stretched), well past the slowest target's runs.
  # shellcheck disable=SC2086
  timeout --kill-after=30 $([ "$seconds" = gate ] && echo $((3600 * stretch)) || echo $((seconds + 120 * stretch))) \
    "$build/fuzz/fuzz_$target" "${length[@]}" -timeout=$((25 * stretch)) -rss_limit_mb="$rss_limit" \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" $extra \
    "$corpus" "$build/fuzz-corpus-seeds/$target" >"$logs/$target.log" 2>&1 || true
}
export -f run_one
export build findings logs seconds seed rss_limit stretch
echo "fuzz: ${#targets[@]} targets, $parallel at a time, ${rss_limit} MB and $((25 * stretch)) s an input each" \
  "($([ "$seconds" = gate ] && echo "the gate's runs, seed $seed" || echo "$seconds s each"))"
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
