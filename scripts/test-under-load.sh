#!/usr/bin/env bash
# Runs the built suite pinned to a few cores with a busy loop beside it on each, a number of times,
# and prints each run's result: the tests that bound a time must hold on a machine this busy.
#
#   bash scripts/test-under-load.sh [REPEATS] [CTEST ARGS...]
#
# LOAD_CORES, the cores (taskset's list; default 0,1), BUILD_DIR the build (default build),
# TEST_JOBS the tests at once (default: one a core). Each run's output is kept in
# BUILD_DIR/under-load-N.txt. Exits 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-3}
shift || true
cores=${LOAD_CORES:-0,1}
build=${BUILD_DIR:-build}
count=$(taskset -c "$cores" nproc)
jobs=${TEST_JOBS:-$count}

loops=()
stop_loops() {
  local pid
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
for _ in $(seq "$count"); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  loops+=($!)
done

failed=0
for run in $(seq "$repeats"); do
  out=$build/under-load-$run.txt
  start=$SECONDS
  status=0
  taskset -c "$cores" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@" >"$out" 2>&1 ||
    status=$?
  summary=$(grep -E 'tests passed|tests failed' "$out" | tail -1)
  echo "under load, run $run on cores $cores ($count busy loops beside it): ${summary:-no summary}," \
    "$((SECONDS - start)) s (exit $status)"
  if [ "$status" -ne 0 ]; then
    failed=1
    sed -n '/The following tests FAILED/,$p' "$out"
  fi
done
exit "$failed"
