#!/usr/bin/env bash
# change_plan_test.sh ROOT: what a change's CI run (ROOT/scripts/ci.sh change --plan) runs under the
# sanitizers on 2 cores and on 8: on every machine AddressSanitizer and UndefinedBehaviorSanitizer
# on the labels that read outside input or own helper processes (web and fuzz at least) and
# ThreadSanitizer on web, each build making only its labels' targets (never every test tool); on
# 8 cores the wider sets.
set -u
root=$1
failures=0

fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# check CORES RUN LABEL...: on CORES cores the sanitized run RUN (asan, tsan) takes each LABEL, and
# its build makes its labels' targets alone.
check() {
    local cores=$1 run=$2 out line labels targets want label
    shift 2
    out=$(CI_CORES=$cores bash "$root/scripts/ci.sh" change --plan 2>&1)
    line=$(grep "^ci: builds $run: " <<<"$out")
    labels=$(sed -n 's/^ci: builds [a-z]*: ^(\(.*\))\$: .*/\1/p' <<<"$line" | tr '|' ' ')
    targets=${line##*: }
    if [ -z "$labels" ]; then
        fail "$cores cores, $run: no labels in the plan: $out"
        return
    fi
    for label in "$@"; do
        [[ " $labels " == *" $label "* ]] || fail "$cores cores, $run: $label is left out: $line"
    done
    want=$(for label in $labels; do printf 'tuftin_label_%s ' "$label"; done)
    [ "$targets " = "$want" ] || fail "$cores cores, $run: the build makes '$targets', not its labels' targets alone"
}

for cores in 2 8; do
    check "$cores" asan web fuzz
    check "$cores" tsan web
done
check 8 asan web fuzz storesim store purchase launch gridparse http
check 8 tsan foundation http paper-download unzip web

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
CI_CORES=2 bash "$root/scripts/ci.sh" change --plan
echo "a change's run keeps its sanitized labels on 2 cores and on 8"
