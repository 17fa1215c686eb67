#!/usr/bin/env bash
# CI's steps, for both runs:
#
#   bash scripts/ci.sh change [--plan]   what .ci/run runs on every change (--plan: say what it
#                                        would run, on these cores, and run nothing)
#   bash scripts/ci.sh full              what scripts/ci-full.sh runs: every suite under each
#                                        sanitizer and the fuzzing gate
#
# Both run the setup script (so a bare machine has every tool the scripts call), the layering
# check and exactly the README's test command (its `fuzz` label replays every fuzz target's
# corpus). The full run also runs the end-to-end tables on every device (TUFTIN_ALL_DEVICES=1),
# the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded labels under
# ThreadSanitizer, then the fuzzing gate: scripts/fuzz.sh runs every target a fixed number of
# inputs with a fixed seed (tests/fuzz/gate-runs), so a rerun of a commit reproduces its answer
# whatever the machine's load. A change's run adds, on every machine, the sanitized runs of the
# labels most at risk (below), more of them where the cores leave the time, and says which ran.
# Every build reuses the shared compiler cache (any clone path hits it). Each phase prints how long
# it took, so a slow one shows in the log. CI_CORES stands for the cores (nproc) in the plan.
set -euo pipefail
cd "$(dirname "$0")/.."
export CI=true
mode=${1:-}
plan=
case $mode in
  change) [ "${2-}" != --plan ] || plan=1 ;;
  full) ;;
  *) echo "ci: say 'change' or 'full'" >&2; exit 2 ;;
esac
# nproc counts the cores this process may use (taskset's too).
cores=${CI_CORES:-$(nproc)}
jobs=${JOBS:-$cores}

phase() {
  local start=$SECONDS
  "$@"
  echo "ci: '$*' took $((SECONDS - start)) s"
}

# A change's sanitized runs, on every machine: AddressSanitizer and UndefinedBehaviorSanitizer on
# the labels that read outside input or own other processes (the fuzz corpora through the parsers,
# web pages and their helper process, the program's launch and home, the store's journal and
# purchases), ThreadSanitizer on the web view's page helper and its threads, where a use after free
# in new page code was once found. Each build compiles only what those labels' tests run
# (scripts/sanitize.sh), with clang. From CHANGE_WIDE_CORES cores on, the wider sets: the store
# simulator, the purchase killed mid-way, the grid document and HTTP under AddressSanitizer too,
# and HTTP, the foundation's queues, downloads and extraction under ThreadSanitizer.
CHANGE_ASAN='^(fuzz|web|launch|store)$'
CHANGE_TSAN='^(web)$'
CHANGE_ASAN_WIDE='^(fuzz|web|storesim|store|purchase|launch|gridparse|http)$'
CHANGE_TSAN_WIDE='^(foundation|http|paper-download|unzip|web)$'
CHANGE_WIDE_CORES=${CHANGE_WIDE_CORES:-6}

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
else
  sanitize=(asan tsan)
  if [ "$cores" -ge "$CHANGE_WIDE_CORES" ]; then
    export ASAN_LABELS=$CHANGE_ASAN_WIDE TSAN_LABELS=$CHANGE_TSAN_WIDE
  else
    export ASAN_LABELS=$CHANGE_ASAN TSAN_LABELS=$CHANGE_TSAN
  fi
  echo "ci: a change's run on $cores cores: the whole suite (end-to-end tables on one device), the" \
    "labels $ASAN_LABELS under AddressSanitizer and UndefinedBehaviorSanitizer, the labels" \
    "$TSAN_LABELS under ThreadSanitizer; left out: the rest under the sanitizers, the other" \
    "devices and the fuzzing gate (scripts/ci-full.sh runs them)"
fi
if [ -n "$plan" ]; then
  bash scripts/sanitize.sh targets "${sanitize[@]}" | sed 's/^/ci: builds /'
  exit 0
fi

phase bash scripts/setup.sh
# Subsystems depend one way; fail before building when an include reaches up (the test command's
# `layering` label then checks the built libraries' symbols the same way).
phase bash scripts/check-layering

# The sanitized and fuzzing builds, at the lowest CPU and disk priority, in a process group of
# their own: they take the cores the plain suite leaves idle while its tests wait on timers,
# servers and the programs they start. Their output goes to a file, shown when they fail. A
# session of their own is a scheduling group of its own too, where the kernel groups sessions
# (autogroup): their nice then counts only among themselves, so the group's own is set, or the
# builds would take half the cores from the plain suite.
mkdir -p build
early=
if [ ${#sanitize[@]} -gt 0 ] || [ -n "$fuzz" ]; then
  builds=()
  [ ${#sanitize[@]} -eq 0 ] || builds+=("bash scripts/sanitize.sh build ${sanitize[*]}")
  [ -z "$fuzz" ] || builds+=("bash scripts/fuzz.sh build")
  start=$SECONDS
  setsid nice -n 19 ionice -c 3 env JOBS="$jobs" \
    bash -c "{ echo 19 >/proc/self/autogroup; } 2>/dev/null; $(printf '%s && ' "${builds[@]}") true" \
    >build/early-builds.txt 2>&1 &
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
