#!/usr/bin/env bash
# check_layering_test.sh CHECK ROOT LINK-CHECK CXX NM AR [--base ARCHIVE]... -- NAME=ARCHIVE...:
# runs the include check on made-up trees, each case with the exit code and the line it must
# print, on a copy of the tree at ROOT with an include that reaches up, and on that tree with its
# own allow-list; then the link check on a copy of a subsystem library given an object that calls
# a later subsystem through a hand-declared function.
set -u
check=$1
root=$2
link_check=$3
cxx=$4
nm=$5
ar=$6
shift 6
base=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    base+=("$1")
    shift
done
shift
libraries=("$@")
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

# Made-up trees allow a few entries; this tree's own ceiling is the check's.
run() {
    bash "$check" --root "$work/t" --allow "$work/allow" --ceiling 10 >"$work/out" 2>&1
    status=$?
}

# One include line in a fresh tree, then the exit code and a line the check must print:
# CASE | FILE | INCLUDE LINE | ALLOW-LIST ENTRY (or none) | CODE | TEXT
cases='
shell reaches ads|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"||1|shell/widgets/QZLabel.cpp:1: #include "ads/banner/QZAdView.h": shell (layer 1) includes the later ads (layer 3)
an angle-bracket include counts|scene/QZScene.cpp|#include <store/upgrade/Upgrade.h>||1|scene/QZScene.cpp:1: #include <store/upgrade/Upgrade.h>: scene (layer 4) includes the later store
a relative include counts|scene/anim/Frames.cpp|#include "../../store/upgrade/Upgrade.h"||1|scene/anim/Frames.cpp:1: #include "../../store/upgrade/Upgrade.h" (store/upgrade/Upgrade.h): scene (layer 4) includes the later store
spaces and a comment|store/upgrade/Upgrade.cpp|#  include   <character/TuftinCharacterStatus.h>  // why||1|store (layer 6) includes the later character (layer 8)
a later layer reaches an earlier one|marketing/news/QZNews.cpp|#include "shell/widgets/QZLabel.h"||0|0 include lines against the order
allowed by header|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h  # the label shows an ad|0|1 include lines against the order (upward or into a detail/), 1 allow-list entries
a folder entry is refused|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/  # the label shows an ad|1|'"'"'ads/'"'"' is a folder: an entry names one header
another header is not allowed|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/QZBanner.h  # another header|1|includes the later ads
stale entry|ads/banner/QZAdView.cpp|#include "shell/widgets/QZLabel.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h  # no longer included|1|'"'"'shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h'"'"' matches no include any more: remove it
entry without a reason|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h|1|expected '"'"'FILE -> HEADER  # reason'"'"'
platform reaches a subsystem|platform/ui/View.cpp|#include "shell/widgets/QZLabel.h"||1|the platform includes a subsystem
the generator reaches a subsystem|resources/Generator.cpp|#include "scene/animation/SoundAnimation.h"||1|resources includes a subsystem
the generator reaches the platform|resources/Generator.cpp|#include "platform/graphics/Image.h"||0|0 include lines against the order
a library reaches the program|scene/controller/VessioViewController.cpp|#include "app/TuftinAppDelegate.h"||1|scene includes the program (app/)
the program reaches every library|app/TuftinProgram.cpp|#include "ads/banner/QZAdView.h"||0|0 include lines against the order
another library'"'"'s detail|marketing/QZExtractZip.cpp|#include "shell/detail/ZipEntryCopy.h"||1|marketing includes the detail/ of shell
another platform library'"'"'s detail|platform/net/Http.cpp|#include "platform/ui/detail/UiGlobals.h"||1|platform/net includes the detail/ of platform/ui
own detail|scene/animation/SoundAnimation.cpp|#include "scene/detail/SceneState.h"||0|0 include lines against the order
'
while IFS='|' read -r name file line entry code text; do
    [ -n "$name" ] || continue
    rm -rf "$work/t"
    mkdir -p "$work/t/$(dirname "$file")"
    printf '%s\n' "$line" >"$work/t/$file"
    printf '# reasons\n' >"$work/allow"
    [ -z "$entry" ] || printf '%s\n' "$entry" >>"$work/allow"
    run
    expect "$name" "$code" "$text"
done <<<"$cases"

# A list longer than the ceiling fails even when every entry is used.
rm -rf "$work/t"
mkdir -p "$work/t/shell/widgets"
printf '# reasons\n' >"$work/allow"
for n in $(seq 1 100); do
    printf '#include "ads/QZAd%d.h"\n' "$n" >>"$work/t/shell/widgets/QZLabel.cpp"
    printf 'shell/widgets/QZLabel.cpp -> ads/QZAd%d.h  # the label shows ads\n' "$n" >>"$work/allow"
done
run
expect "the list only shrinks" 1 "100 entries, more than the ceiling 10"

# A copy of this tree: each form of an include from the scene up to the store fails the check.
mkdir -p "$work/copy/scripts"
for top in platform resources shell marketing ads scene sharing store minigames character app; do
    cp -r "$root/$top" "$work/copy/$top"
done
cp "$root/scripts/layering-allow.txt" "$work/copy/scripts/"
victim="$work/copy/scene/animation/SoundAnimation.cpp"
cp "$victim" "$work/original.cpp"
lines=$(($(wc -l <"$work/original.cpp") + 1))
for form in '"store/upgrade/Upgrade.h"' '<store/upgrade/Upgrade.h>' '"../../store/upgrade/Upgrade.h"'; do
    cp "$work/original.cpp" "$victim"
    printf '#include %s\n' "$form" >>"$victim"
    bash "$check" --root "$work/copy" --allow "$work/copy/scripts/layering-allow.txt" >"$work/out" 2>&1
    status=$?
    expect "a copy of this tree with #include $form" 1 \
        "scene/animation/SoundAnimation.cpp:$lines: #include $form"
    expect "a copy of this tree with #include $form" 1 "scene (layer 4) includes the later store (layer 6)"
done

# This tree passes with its own list.
bash "$check" --root "$root" >"$work/out" 2>&1
status=$?
expect "this tree" 0 "allow-list entries"

# The subsystem libraries as built pass the link check; a copy of the scene's library with an
# object that declares the recorder's shared object by hand and calls it fails.
bash "$link_check" --nm "$nm" "${base[@]}" "${libraries[@]}" >"$work/out" 2>&1
status=$?
expect "the libraries as built" 0 ", 0 to later ones"

printf '%s\n' 'class AnimRecording {' 'public:' '    static void* sharedRecording();' '};' \
    'void layeringProbe() { AnimRecording::sharedRecording(); }' >"$work/probe.cpp"
"$cxx" -c "$work/probe.cpp" -o "$work/probe.o"
probed=()
for pair in "${libraries[@]}"; do
    if [ "${pair%%=*}" = scene ]; then
        cp "${pair#*=}" "$work/scene.a"
        "$ar" q "$work/scene.a" "$work/probe.o"
        pair="scene=$work/scene.a"
    fi
    probed+=("$pair")
done
bash "$link_check" --nm "$nm" "${base[@]}" "${probed[@]}" >"$work/out" 2>&1
status=$?
expect "a hand-declared call up" 1 \
    "scene: probe.o calls AnimRecording::sharedRecording(), which only the later sharing defines"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all layering cases passed"
