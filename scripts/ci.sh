#!/usr/bin/env bash
# CI's steps, for both runs:
#
#   bash scripts/ci.sh change    what .ci/run runs on every change
#   bash scripts/ci.sh full      what scripts/ci-full.sh runs: every suite under each sanitizer and
#                                the fuzzing gate
#
# Both run the setup script (so a bare machine has every tool the scripts call), the layering
# check and exactly the README's test command (its `fuzz` label replays every fuzz target's
# corpus). The full run also runs the end-to-end tables on every device (TUFTIN_ALL_DEVICES=1),
# the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded labels under
# ThreadSanitizer, then the fuzzing gate: scripts/fuzz.sh runs every target a fixed number of
# inputs with a fixed seed (tests/fuzz/gate-runs), so a rerun of a commit reproduces its answer
# whatever the machine's load. A change's run adds the sanitized runs of the labels most at risk
# where the machine's cores leave them time (below), and says which it left out. Every build
# reuses the shared compiler cache (any clone path hits it). Each phase prints how long it took, so
# a slow one shows in the log.
set -euo pipefail
cd "$(dirname "$0")/.."
export CI=true
mode=${1:-}
case $mode in
  change|full) ;;
  *) echo "ci: say 'change' or 'full'" >&2; exit 2 ;;
esac
# nproc counts the cores this process may use (taskset's too).
cores=$(nproc)
jobs=${JOBS:-$cores}

phase() {
  local start=$SECONDS
  "$@"
  echo "ci: '$*' took $((SECONDS - start)) s"
}

# A change's sanitized runs: AddressSanitizer and UndefinedBehaviorSanitizer on the labels that
# read outside input or own other processes (the fuzz corpora through the parsers, web pages and
# their helper process, the store simulator's journal and the purchase killed mid-way, the
# program's launch and home, the grid document, HTTP), ThreadSanitizer on the threaded labels whose
# code changes most (the web view's page helper and its threads, HTTP, the foundation's queues, downloads,
# extraction). Each build compiles only those labels' suites (about two thirds of the objects,
# the test tools among them). Measured: these labels take 14% and 9% of the plain suite's test
# time, so on 8 cores, with the builds made while the plain suite runs, they add a few minutes. On
# 2 cores the plain build and suite take about 45 minutes, and the AddressSanitizer subset's cold
# compile alone (about 1,000 objects at twice a plain compile's cost) well over an hour, the
# ThreadSanitizer one (at about a plain compile's cost) some 40 minutes: below
# CHANGE_SANITIZE_CORES cores neither fits the hour and a quarter, and both are left out.
CHANGE_ASAN='^(fuzz|web|storesim|store|purchase|launch|gridparse|http)$'
CHANGE_TSAN='^(foundation|http|paper-download|unzip|web)$'
CHANGE_SANITIZE_CORES=${CHANGE_SANITIZE_CORES:-6}

sanitize=()
fuzz=
if [ "$mode" = full ]; then
  sanitize=(asan tsan)
  fuzz=1
  export TUFTIN_ALL_DEVICES=1
  unset ASAN_LABELS TSAN_LABELS
  echo "ci: the full run on $cores cores: the whole suite (every device), the whole suite under" \
    "AddressSanitizer and UndefinedBehaviorSanitizer, the threaded labels under ThreadSanitizer," \
    "the fuzzing gate"
elif [ "$cores" -ge "$CHANGE_SANITIZE_CORES" ]; then
  sanitize=(asan tsan)
  export ASAN_LABELS=$CHANGE_ASAN TSAN_LABELS=$CHANGE_TSAN
  echo "ci: a change's run on $cores cores: the whole suite (end-to-end tables on one device), the" \
    "labels $CHANGE_ASAN under AddressSanitizer and UndefinedBehaviorSanitizer, the labels" \
    "$CHANGE_TSAN under ThreadSanitizer; left out: the rest under the sanitizers, the other" \
    "devices and the fuzzing gate (scripts/ci-full.sh runs them)"
else
  echo "ci: a change's run on $cores cores: the whole suite (end-to-end tables on one device);" \
    "left out: every sanitized run, since on fewer than $CHANGE_SANITIZE_CORES cores their cold" \
    "builds alone take longer than CI's limit leaves after the plain suite (scripts/ci-full.sh" \
    "runs them), the other devices and the fuzzing gate"
fi

phase bash scripts/setup.sh
# Subsystems depend one way; fail before building when an include reaches up (the test command's
# `layering` label then checks the built libraries' symbols the same way).
phase bash scripts/check-layering

# The sanitized and fuzzing builds, at the lowest CPU and disk priority, in a process group of
# their own: they take the cores the plain suite leaves idle while its tests wait on timers,
# servers and the programs they start. Their output goes to a file, shown when they fail.
mkdir -p build
early=
if [ ${#sanitize[@]} -gt 0 ] || [ -n "$fuzz" ]; then
  builds=()
  [ ${#sanitize[@]} -eq 0 ] || builds+=("bash scripts/sanitize.sh build ${sanitize[*]}")
  [ -z "$fuzz" ] || builds+=("bash scripts/fuzz.sh build")
  start=$SECONDS
  setsid nice -n 19 ionice -c 3 env JOBS="$jobs" \
    bash -c "$(printf '%s && ' "${builds[@]}") true" >build/early-builds.txt 2>&1 &
  early=$!
  trap 'kill -- "-$early" 2>/dev/null || true' EXIT
fi
phase bash scripts/test.sh
if [ -n "$early" ]; then
  if ! wait "$early"; then
    tail -n 100 build/early-builds.txt
    echo "ci: the sanitized and fuzzing builds failed (build/early-builds.txt)" >&2
    exit 1
  fi
  trap - EXIT
  grep '^sanitize: .* took' build/early-builds.txt || true
  echo "ci: the sanitized and fuzzing builds were done $((SECONDS - start)) s after they started"
fi
# The suites again under the sanitizers (the ThreadSanitizer ones beside the others).
if [ ${#sanitize[@]} -gt 0 ]; then
  phase env JOBS="$jobs" bash scripts/sanitize.sh "${sanitize[@]}"
fi
# Nine targets at a time: the fuzzers have the machine to themselves now (their memory limits
# share half of it).
if [ -n "$fuzz" ]; then
  phase env JOBS="$jobs" FUZZ_JOBS="${FUZZ_JOBS:-9}" bash scripts/fuzz.sh gate
fi
