#!/usr/bin/env bash
# check_layering_test.sh CHECK ROOT: runs the layering check on made-up trees, each case with the
# exit code and the line it must print, then on the tree at ROOT with its own allow-list.
set -u
check=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CASE CODE TEXT: the last run exited CODE and printed TEXT.
expect() {
    if [ "$status" != "$2" ] || ! grep -qF -- "$3" "$work/out"; then
        echo "FAIL $1: exit $status (want $2), want a line with: $3"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}

# tree FILE INCLUDE ALLOW-LINES...: a fresh tree where FILE includes INCLUDE, with the allow-list.
tree() {
    rm -rf "$work/t"
    mkdir -p "$work/t/$(dirname "$1")"
    printf '#include "%s"\n' "$2" >"$work/t/$1"
    shift 2
    printf '# reasons\n' >"$work/allow"
    for line in "$@"; do printf '%s\n' "$line" >>"$work/allow"; done
}

run() {
    bash "$check" --root "$work/t" --allow "$work/allow" >"$work/out" 2>&1
    status=$?
}

tree shell/QZLabel.cpp ads/QZAdView.h
run
expect "shell reaches ads" 1 'shell/QZLabel.cpp:1: #include "ads/QZAdView.h": shell (subsystem 1) includes the later ads'

tree shell/QZLabel.cpp ads/QZAdView.h 'shell/QZLabel.cpp -> ads/  # the label shows an ad'
run
expect "allowed by folder" 0 "check-layering: 1 allow-list entries"

tree shell/QZLabel.cpp ads/QZAdView.h 'shell/QZLabel.cpp -> ads/QZAdView.h  # the label shows an ad'
run
expect "allowed by header" 0 "check-layering: 1 allow-list entries"

tree shell/QZLabel.cpp ads/QZAdView.h 'shell/QZLabel.cpp -> ads/QZBanner.h  # another header'
run
expect "another header is not allowed" 1 'includes the later ads'

tree ads/QZAdView.cpp shell/QZLabel.h 'shell/QZLabel.cpp -> ads/  # no longer included'
run
expect "stale entry" 1 "'shell/QZLabel.cpp -> ads/' matches no include any more: remove it"

tree platform/ui/View.cpp shell/QZLabel.h
run
expect "platform reaches a subsystem" 1 "the platform includes a subsystem"

tree scene/VessioViewController.cpp app/TuftinAppDelegate.h
run
expect "a library reaches the program" 1 "scene includes the program (app/)"

tree app/TuftinProgram.cpp ads/QZAdView.h
run
expect "the program reaches every library" 0 "check-layering: 0 allow-list entries"

tree marketing/QZExtractZip.cpp shell/detail/ZipEntryCopy.h
run
expect "another library's detail" 1 "marketing includes the detail/ of shell"

tree platform/net/Http.cpp platform/ui/detail/UiGlobals.h
run
expect "another platform library's detail" 1 "platform/net includes the detail/ of platform/ui"

tree scene/SoundAnimation.cpp scene/detail/SceneState.h
run
expect "own detail" 0 "check-layering: 0 allow-list entries"

tree shell/QZLabel.cpp ads/QZAdView.h 'shell/QZLabel.cpp -> ads/'
run
expect "entry without a reason" 1 "expected 'FILE -> HEADER-or-FOLDER/  # reason'"

# This tree passes with its own list.
bash "$check" --root "$root" >"$work/out" 2>&1
status=$?
expect "this tree" 0 "allow-list entries"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all layering cases passed"
