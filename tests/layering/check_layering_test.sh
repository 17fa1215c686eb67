#!/usr/bin/env bash
# check_layering_test.sh CHECK ROOT LINK-CHECK CXX NM AR NINJA CMAKE SUBSYSTEMS [--base ARCHIVE]...
#                        [--test-only NAME=ARCHIVE]... [--program FILE]... -- NAME=ARCHIVE...:
# runs the include check on made-up trees, each case with the exit code and the line it must
# print (the order they read from their CMakeLists.txt, and the includes a made-up build's
# compiler recorded, in Ninja's record and in the depfiles a Makefiles build keeps), on a copy of
# the tree at ROOT (its SUBSYSTEMS, comma-separated, as the build lists them) with an include
# that reaches up, into tests/ or bench/ or into platform/testing, and on that tree with its own
# allow-list; then the refusal of a link to platform/testing or GoogleTest, and of a link through a
# generator expression, on made-up CMake projects; then the
# link check on made-up archives and on copies of the scene's library given an object that
# reaches a later library: a call declared by hand, into a later subsystem or into app/, and a
# weak definition of a store function; and the refusal of what only the tests' helpers and
# GoogleTest define, in made-up archives and programs and in the program's own library.
set -u
check=$1
root=$2
link_check=$3
cxx=$4
nm=$5
ar=$6
ninja=$7
cmake=$8
IFS=, read -r -a subsystems <<<"$9"
shift 9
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

# Both checks are Python in a bash wrapper, and a Python start costs up to seconds on a busy
# machine: the cases run each check's own code in one Python process that stays (a fresh module
# for each run, as a run of the script would have), which also reads each archive's symbols once
# while the archive is unchanged. The scripts themselves run at the end, on this tree and its
# libraries.
harness='
import contextlib, os, sys
codes, symbols = {}, {}
def load(script):
    if script not in codes:
        text = open(script, encoding="utf-8").read()
        wrapper, _, rest = text.partition("<<\x27PY\x27\n")
        body = rest.rpartition("\nPY\n")[0]
        # The wrapper passes its folder first where its exec line says so.
        codes[script] = (compile(body, script, "exec"), "$(dirname" in wrapper)
    return codes[script]
def cached(read):
    def wrapped(nm, archive):
        info = os.stat(archive)
        key = (nm, archive, info.st_ino, info.st_mtime_ns, info.st_ctime_ns, info.st_size)
        if key not in symbols:
            symbols[key] = list(read(nm, archive))
        return iter(symbols[key])
    return wrapped
for line in sys.stdin:
    script, out, *args = line.rstrip("\n").split("\x1f")
    code, folder = load(script)
    module = {"__name__": "check"}
    exec(code, module)
    if "symbols" in module:
        module["symbols"] = cached(module["symbols"])
    sys.argv = [script] + ([os.path.dirname(script)] if folder else []) + args
    with open(out, "w") as handle, contextlib.redirect_stdout(handle), contextlib.redirect_stderr(handle):
        try:
            status = module["main"]()
        except SystemExit as stop:
            status = stop.code
            if isinstance(status, str):
                print(status, file=sys.stderr)
                status = 1
    print(status or 0, flush=True)
'
coproc CHECKS { python3 -c "$harness"; }
# check SCRIPT ARGS...: runs SCRIPT's check in the harness; its output in $work/out, its code in
# $status.
check_in_harness() {
    local IFS=$'\x1f'
    printf '%s\n' "$1$IFS$work/out$IFS${*:2}" >&"${CHECKS[1]}"
    read -r status <&"${CHECKS[0]}" || { echo "the checks' harness stopped"; exit 1; }
}

# Made-up trees allow a few entries; this tree's own ceiling is the check's. They take this
# tree's order unless a case writes one of its own.
run() {
    [ -f "$work/t/CMakeLists.txt" ] || cp "$root/CMakeLists.txt" "$work/t/"
    check_in_harness "$check" --root "$work/t" --allow "$work/allow" --ceiling 10 "$@"
}

# One include line in a fresh tree, then the exit code and a line the check must print:
# CASE | FILE | INCLUDE LINE | ALLOW-LIST ENTRY (or none) | CODE | TEXT
cases='
shell reaches ads|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"||1|shell/widgets/QZLabel.cpp:1: #include "ads/banner/QZAdView.h": shell (layer 1) includes the later ads (layer 3)
an angle-bracket include counts|scene/QZScene.cpp|#include <store/upgrade/Upgrade.h>||1|scene/QZScene.cpp:1: #include <store/upgrade/Upgrade.h>: scene (layer 4) includes the later store
a relative include counts|scene/anim/Frames.cpp|#include "../../store/upgrade/Upgrade.h"||1|scene/anim/Frames.cpp:1: #include "../../store/upgrade/Upgrade.h" (store/upgrade/Upgrade.h): scene (layer 4) includes the later store
spaces and a comment|store/upgrade/Upgrade.cpp|#  include   <character/TuftinCharacterStatus.h>  // why||1|store (layer 6) includes the later character (layer 8)
a later layer reaches an earlier one|marketing/news/QZNews.cpp|#include "shell/widgets/QZLabel.h"||0|0 include lines against the order
allowed by header|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h  # the label shows an ad|0|1 include lines against the order (upward, into a detail/, tests/ or bench/), 1 allow-list entries
a folder entry is refused|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/  # the label shows an ad|1|'"'"'ads/'"'"' is a folder: an entry names one header
another header is not allowed|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/QZBanner.h  # another header|1|includes the later ads
stale entry|ads/banner/QZAdView.cpp|#include "shell/widgets/QZLabel.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h  # no longer included|1|'"'"'shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h'"'"' matches no include any more: remove it
entry without a reason|shell/widgets/QZLabel.cpp|#include "ads/banner/QZAdView.h"|shell/widgets/QZLabel.cpp -> ads/banner/QZAdView.h|1|expected '"'"'FILE -> HEADER  # reason'"'"'
platform reaches a subsystem|platform/ui/View.cpp|#include "shell/widgets/QZLabel.h"||1|the platform includes a subsystem
the generator reaches a subsystem|resources/Generator.cpp|#include "scene/animation/SoundAnimation.h"||1|resources includes a subsystem
the generator reaches the platform|resources/Generator.cpp|#include "platform/graphics/Image.h"||0|0 include lines against the order
a library reaches the program|scene/controller/VessioViewController.cpp|#include "app/TuftinAppDelegate.h"||1|scene includes the program (app/)
the program reaches every library|app/TuftinProgram.cpp|#include "ads/banner/QZAdView.h"||0|0 include lines against the order
a library reaches the tests|scene/QZScene.cpp|#include "tests/support/FakeClock.h"||1|scene/QZScene.cpp:1: #include "tests/support/FakeClock.h": scene includes tests/, which no library may include
a library reaches the benchmarks|platform/ui/View.cpp|#include <bench/common/PairedRounds.h>||1|platform/ui includes bench/, which no library may include
the generator reaches the tests by a relative path|resources/paint/Painter.cpp|#include "../../tests/resources/Pixels.h"||1|#include "../../tests/resources/Pixels.h" (tests/resources/Pixels.h): resources includes tests/
the program reaches the tests|app/TuftinProgram.cpp|#include "tests/support/PairedRounds.h"||1|app includes tests/, which no library may include
another library'"'"'s detail|marketing/QZExtractZip.cpp|#include "shell/detail/ZipEntryCopy.h"||1|marketing includes the detail/ of shell
another platform library'"'"'s detail|platform/net/Http.cpp|#include "platform/ui/detail/UiGlobals.h"||1|platform/net includes the detail/ of platform/ui
own detail|scene/animation/SoundAnimation.cpp|#include "scene/detail/SceneState.h"||0|0 include lines against the order
a subsystem reaches the tests'"'"' helpers|scene/QZScene.cpp|#include "platform/testing/UiTest.h"||1|scene/QZScene.cpp:1: #include "platform/testing/UiTest.h": scene includes platform/testing/, which only the tests and the benchmarks may use
the platform reaches the tests'"'"' helpers|platform/ui/View.cpp|#include <platform/testing/TouchTesting.h>||1|platform/ui includes platform/testing/, which only the tests and the benchmarks may use
the program reaches the tests'"'"' helpers by a relative path|app/hosts/Host.cpp|#include "../../platform/testing/WaitUntil.h"||1|(platform/testing/WaitUntil.h): app includes platform/testing/
the tests'"'"' helpers reach each other|platform/testing/UiTest.cpp|#include "platform/testing/TouchTesting.h"||0|0 include lines against the order
the tests'"'"' helpers reach the platform|platform/testing/UiTest.cpp|#include "platform/ui/View.h"||0|0 include lines against the order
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

# The order is the one the tree's CMakeLists.txt names: reversed there, what was upward is allowed
# and what was allowed is upward. A build's --order must be the same, and the list must be there.
# CASE | CMakeLists.txt | FILE | INCLUDE LINE | --order (or none) | CODE | TEXT
orders='
the order read from CMakeLists.txt|set(TUFTIN_SUBSYSTEMS store scene)|store/Shop.cpp|#include "scene/QZScene.h"||1|store (layer 1) includes the later scene (layer 2)
the same order allows the other way|set(TUFTIN_SUBSYSTEMS store scene)|scene/QZScene.cpp|#include "store/Shop.h"||0|order store, scene
an order over lines, with a comment|set(TUFTIN_SUBSYSTEMS store  # the shop first\n  scene)|store/Shop.cpp|#include "scene/QZScene.h"||1|store (layer 1) includes the later scene (layer 2)
the build has the same order|set(TUFTIN_SUBSYSTEMS store scene)|scene/QZScene.cpp|#include "store/Shop.h"|store,scene|0|order store, scene
the build has another order|set(TUFTIN_SUBSYSTEMS store scene)|scene/QZScene.cpp|#include "store/Shop.h"|scene,store|1|the build'"'"'s order scene, store is not the one CMakeLists.txt names: store, scene
no order|set(TUFTIN_LIBRARY_DIRS store scene)|scene/QZScene.cpp|#include "store/Shop.h"||1|must name the subsystems once
the order twice|set(TUFTIN_SUBSYSTEMS store scene)\nset(TUFTIN_SUBSYSTEMS scene store)|scene/QZScene.cpp|#include "store/Shop.h"||1|must name the subsystems once
an order from a variable|set(TUFTIN_SUBSYSTEMS ${LATER})|scene/QZScene.cpp|#include "store/Shop.h"||1|must name the subsystems once
'
while IFS='|' read -r name lists file line order code text; do
    [ -n "$name" ] || continue
    rm -rf "$work/t"
    mkdir -p "$work/t/$(dirname "$file")"
    printf '%b\n' "$lists" >"$work/t/CMakeLists.txt"
    printf '%s\n' "$line" >"$work/t/$file"
    printf '# reasons\n' >"$work/allow"
    if [ -n "$order" ]; then run --order "$order"; else run; fi
    expect "$name" "$code" "$text"
done <<<"$orders"

# What the compiler recorded: a made-up tree built as CMake builds it, its objects named as CMake
# names them (FOLDER/CMakeFiles/TARGET.dir/...), once by Ninja (which keeps the includes in its
# own record) and once as a Makefiles build compiles (in the object's folder, leaving the
# compiler's OBJECT.d beside each object). Each case is one source and the headers it reaches;
# the include lines alone are clean or tell another story. A clean object of the shell is built
# beside it.
# CASE | OBJECT FOLDER | SOURCE | ITS TEXT | CODE | TEXT
recorded='
a test header through an include path|scene|scene/QZScene.cpp|#include "support/FakeClock.h"|1|scene/CMakeFiles/lib.dir/QZScene.cpp.o: includes tests/support/FakeClock.h (through scene/QZScene.cpp): scene includes tests/
a later header named by a macro|scene|scene/QZScene.cpp|#define SHOP "store/Shop.h"\n#include SHOP|1|includes store/Shop.h (through scene/QZScene.cpp): scene (layer 4) includes the later store (layer 6)
the program through an include path|store|store/Shop.cpp|#include "TuftinProgram.h"|1|store includes the program (app/)
the tests'"'"' helpers through an include path|scene|scene/QZScene.cpp|#include "UiTest.h"|1|includes platform/testing/UiTest.h (through scene/QZScene.cpp): scene includes platform/testing/
a later header through an earlier one is told at that line|scene|scene/QZScene.cpp|#include "shell/Widget.h"|1|shell/Widget.h:1: #include "store/Shop.h": shell (layer 1) includes the later store (layer 6)
an earlier header'"'"'s own detail|marketing|marketing/QZNews.cpp|#include "shell/Zip.h"|0|0 include lines against the order
a test program reaches the tests and the program|tests/scene|tests/scene/SceneTest.cpp|#include "support/FakeClock.h"\n#include "TuftinProgram.h"|0|headers the compiler recorded for 1 library objects
'
# build_like GENERATOR FOLDER FILE: builds the case's object and the shell's clean one in $work/b.
build_like() {
    local includes=(-I"$work/t" -I"$work/t/tests" -I"$work/t/app" -I"$work/t/platform/testing")
    if [ "$1" = ninja ]; then
        cat >"$work/b/build.ninja" <<NINJA
rule cxx
  command = $cxx -MD -MF \$out.d ${includes[*]} -c \$in -o \$out
  depfile = \$out.d
  deps = gcc
build $2/CMakeFiles/lib.dir/$(basename "${3%.*}").cpp.o: cxx $work/t/$3
build shell/CMakeFiles/lib.dir/Clean.cpp.o: cxx $work/t/shell/Clean.cpp
NINJA
        "$ninja" -C "$work/b"
        return
    fi
    local pair folder source object
    for pair in "$2|$3" "shell|shell/Clean.cpp"; do
        folder=${pair%%|*}
        source=${pair#*|}
        object=CMakeFiles/lib.dir/$(basename "${source%.*}").cpp.o
        mkdir -p "$work/b/$folder/CMakeFiles/lib.dir"
        (cd "$work/b/$folder" && "$cxx" -MD -MF "$object.d" "${includes[@]}" -c "$work/t/$source" -o "$object") ||
            return 1
    done
}
while IFS='|' read -r name folder file text code want; do
    [ -n "$name" ] || continue
    for generator in ninja make; do
        rm -rf "$work/t" "$work/b"
        mkdir -p "$work/t/tests/support" "$work/t/store" "$work/t/shell/detail" "$work/t/app" "$work/b" \
            "$work/t/platform/testing" "$work/t/$(dirname "$file")"
        : >"$work/t/tests/support/FakeClock.h"
        : >"$work/t/store/Shop.h"
        : >"$work/t/app/TuftinProgram.h"
        : >"$work/t/platform/testing/UiTest.h"
        : >"$work/t/shell/detail/ZipEntry.h"
        printf '#include "shell/detail/ZipEntry.h"\n' >"$work/t/shell/Zip.h"
        case $text in
            *shell/Widget.h*) printf '#include "store/Shop.h"\n' >"$work/t/shell/Widget.h" ;;
        esac
        printf '%b\n' "$text" >"$work/t/$file"
        printf '#include "shell/Zip.h"\n' >"$work/t/shell/Clean.cpp"
        printf '# reasons\n' >"$work/allow"
        if ! build_like "$generator" "$folder" "$file" >"$work/out" 2>&1; then
            echo "FAIL $name ($generator): the made-up build failed"
            sed 's/^/    /' "$work/out"
            failures=$((failures + 1))
            continue
        fi
        run --deps "$work/b" --ninja "$ninja"
        expect "$name ($generator)" "$code" "$want"
    done
done <<<"$recorded"
# A build that recorded nothing (never built) is no pass.
rm -rf "$work/b"
mkdir -p "$work/b"
printf 'rule cxx\n  command = true\n' >"$work/b/build.ninja"
run --deps "$work/b" --ninja "$ninja"
expect "a build not built yet" 1 "no object of a library recorded its includes: build it first"
# Nor is a Makefiles build whose compiler left no depfile.
rm -rf "$work/b"
mkdir -p "$work/b/scene/CMakeFiles/lib.dir"
: >"$work/b/scene/CMakeFiles/lib.dir/QZScene.cpp.o"
run --deps "$work/b" --ninja "$ninja"
expect "a Makefiles build without depfiles" 1 "no object of a library recorded its includes: build it first"

# A copy of this tree (its libraries' folders, the subsystems as the build lists them): each form
# of an include from the scene up to the store, into tests/ or bench/, or into the tests' helpers,
# fails the check.
mkdir -p "$work/copy/scripts"
for top in platform resources "${subsystems[@]}" app; do
    cp -r "$root/$top" "$work/copy/$top"
done
cp "$root/scripts/layering-allow.txt" "$work/copy/scripts/"
cp "$root/CMakeLists.txt" "$work/copy/"
victim="$work/copy/scene/animation/SoundAnimation.cpp"
cp "$victim" "$work/original.cpp"
lines=$(($(wc -l <"$work/original.cpp") + 1))
while IFS='|' read -r form why; do
    cp "$work/original.cpp" "$victim"
    printf '#include %s\n' "$form" >>"$victim"
    check_in_harness "$check" --root "$work/copy" --allow "$work/copy/scripts/layering-allow.txt"
    expect "a copy of this tree with #include $form" 1 \
        "scene/animation/SoundAnimation.cpp:$lines: #include $form"
    expect "a copy of this tree with #include $form" 1 "$why"
done <<'EOF'
"store/upgrade/Upgrade.h"|scene (layer 4) includes the later store (layer 6)
<store/upgrade/Upgrade.h>|scene (layer 4) includes the later store (layer 6)
"../../store/upgrade/Upgrade.h"|scene (layer 4) includes the later store (layer 6)
"tests/platform/audio/QueueTestRig.h"|scene includes tests/, which no library may include
<bench/common/PairedRounds.h>|scene includes bench/, which no library may include
"platform/testing/UiTest.h"|scene includes platform/testing/, which only the tests and the benchmarks may use
EOF

# This tree passes with its own list.
bash "$check" --root "$root" >"$work/out" 2>&1
status=$?
expect "this tree" 0 "allow-list entries"

# The link to the tests' helpers, refused at configure (cmake/TuftinTestOnly.cmake): a made-up
# project of three library folders and a folder of other libraries, where the scene links what
# the case gives it. CMake wraps its messages: the text is matched with the lines joined.
# CASE | THE SCENE'S LINKS | CODE | TEXT
test_links='
a library links nothing of the tests|tuftin_shell|0|-- Generating done
a library links the tests'"'"' helpers|PRIVATE tuftin_platform_testing|1|tuftin_scene (scene/) links tuftin_platform_testing (tuftin_scene -> tuftin_platform_testing): platform/testing is for the tests and the benchmarks only
a library links them through another|PUBLIC tuftin_shell tuftin_helpers|1|tuftin_scene (scene/) links tuftin_platform_testing (tuftin_scene -> tuftin_helpers -> tuftin_platform_testing)
a library links them through a generator expression|PRIVATE $<1:tuftin_platform_testing>|1|tuftin_scene (scene/) links through the generator expression '"'"'$<1:tuftin_platform_testing>'"'"' (tuftin_scene -> $<1:tuftin_platform_testing>)
a library links another that links through one|PUBLIC tuftin_shell tuftin_expression|1|tuftin_scene (scene/) links through the generator expression '"'"'$<1:tuftin_platform_testing>'"'"' (tuftin_scene -> tuftin_expression -> $<1:tuftin_platform_testing>)
a library links GoogleTest|PRIVATE GTest::gtest|1|tuftin_scene (scene/) links GTest::gtest (tuftin_scene -> GTest::gtest): GoogleTest is for the tests and the benchmarks only
'
# The build folder stays from case to case: CMake finds the compiler once.
rm -rf "$work/pb"
while IFS='|' read -r name scene_links code text; do
    [ -n "$name" ] || continue
    rm -rf "$work/p"
    mkdir -p "$work/p/platform/testing" "$work/p/shell" "$work/p/scene" "$work/p/other"
    cat >"$work/p/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Made CXX)
list(APPEND CMAKE_MODULE_PATH $root/cmake)
include(TuftinTestOnly)
set(TUFTIN_LIBRARY_DIRS platform/testing shell scene)
add_subdirectory(other)
foreach(dir IN LISTS TUFTIN_LIBRARY_DIRS)
  add_subdirectory(\${dir})
endforeach()
tuftin_refuse_test_only_links()
CMAKE
    for dir in platform/testing shell scene; do
        : >"$work/p/$dir/a.cpp"
    done
    printf 'add_library(tuftin_platform_testing STATIC a.cpp)\n' >"$work/p/platform/testing/CMakeLists.txt"
    printf 'add_library(tuftin_shell STATIC a.cpp)\n' >"$work/p/shell/CMakeLists.txt"
    printf '%s\n' 'add_library(tuftin_helpers INTERFACE)' \
        'target_link_libraries(tuftin_helpers INTERFACE tuftin_platform_testing)' \
        'add_library(tuftin_expression INTERFACE)' \
        'target_link_libraries(tuftin_expression INTERFACE $<1:tuftin_platform_testing>)' \
        >"$work/p/other/CMakeLists.txt"
    printf '%s\n' 'add_library(tuftin_scene STATIC a.cpp)' "target_link_libraries(tuftin_scene $scene_links)" \
        >"$work/p/scene/CMakeLists.txt"
    "$cmake" -S "$work/p" -B "$work/pb" 2>&1 | tr -s ' \n' ' ' >"$work/out"
    status=${PIPESTATUS[0]}
    [ "$status" = 0 ] || status=1
    expect "$name" "$code" "$text"
done <<<"$test_links"

# The link check on made-up libraries: an object each in "a" and in the later "b" (or, for the
# platform's cases, in a --base archive and in "a"), then the exit code and a line it must print.
# Inline functions, template instances and vtables come out weak in every object that uses them.
# CASE | FIRST | SECOND | CODE | TEXT
links='
a call to the later library|void f(); void g() { f(); }|void f() {}|1|a: a.o calls f(), which only the later b defines
a weak reference to the later library|__attribute__((weak)) void f(); void g() { if (f) f(); }|void f() {}|1|a: a.o calls f(), which only the later b defines
a call down|void f() {}|void f(); void g() { f(); }|0|0 reach a later library
a weak definition of the later one'"'"'s function|__attribute__((weak)) void f() {}|void f() {}|1|a: a.o defines weakly f(), which the later b defines
the same, by #pragma weak|void f(); _Pragma("weak f") void f() {}|void f() {}|1|a: a.o defines weakly f(), which the later b defines
a weak definition over a strong one below|void f() {}|__attribute__((weak)) void f() {}|0|0 reach a later library
an inline function both use|inline int f() { return 1; } int g() { return f(); }|inline int f() { return 1; } int h() { return f(); }|0|0 reach a later library
a template instance both use|template <class T> T f(T t) { return t; } int g() { return f(1); }|template <class T> T f(T t) { return t; } int h() { return f(2); }|0|0 reach a later library
a class without a key function both use|struct S { virtual ~S() {} }; void* g() { return new S; }|struct S { virtual ~S() {} }; void* h() { return new S; }|0|0 reach a later library
the platform calls a subsystem|void f(); void g() { f(); }|void f() {}|1|the platform: a.o calls f(), which only the later b defines
the platform defines a subsystem'"'"'s function weakly|__attribute__((weak)) void f() {}|void f() {}|1|the platform: a.o defines weakly f(), which the later b defines
'
while IFS='|' read -r name first second code text; do
    [ -n "$name" ] || continue
    rm -f "$work"/a.* "$work"/b.*
    printf '%s\n' "$first" >"$work/a.cpp"
    printf '%s\n' "$second" >"$work/b.cpp"
    "$cxx" -c "$work/a.cpp" -o "$work/a.o" && "$cxx" -c "$work/b.cpp" -o "$work/b.o" &&
        "$ar" qc "$work/a.a" "$work/a.o" && "$ar" qc "$work/b.a" "$work/b.o"
    case $name in
        "the platform"*) layers=(--base "$work/a.a" "b=$work/b.a") ;;
        *) layers=("a=$work/a.a" "b=$work/b.a") ;;
    esac
    check_in_harness "$link_check" --nm "$nm" "${layers[@]}"
    expect "$name" "$code" "$text"
done <<<"$links"

# The link check on a made-up library "a", the tests' archive "t" and a program "prog" made of a
# main and the object of the case (a or t, then the linker's options), or none.
# CASE | A | T | THE PROGRAM'"'"'S OBJECT | CODE | TEXT
test_only='
a library calls a test helper|double wallTime(int); double g() { return wallTime(1); }|double wallTime(int y) { return y; }||1|a: a.o calls wallTime(int), which only platform/testing defines
a library holds a copy of a test helper|double wallTime(int y) { return y; }|double wallTime(int y) { return y; }||1|a: a.o holds wallTime(int), which platform/testing defines: its objects were copied in
a program holds a test helper|int g() { return 1; }|double wallTime(int y) { return y; }|t|1|the program prog holds wallTime(int), which only platform/testing defines
a program of libraries alone|int g() { return 1; }|double wallTime(int y) { return y; }|a|0|1 symbols only the tests'"'"' archives define
a program without its symbols|int g() { return 1; }|double wallTime(int y) { return y; }|a -s|1|the program prog has no symbol table, so what it holds cannot be read
an inline function both define is no test helper|inline int f() { return 1; } int g() { return f(); }|inline int f() { return 1; } int h() { return f(); }||0|0 reach a later library
'
while IFS='|' read -r name first helper objects code text; do
    [ -n "$name" ] || continue
    rm -f "$work"/a.* "$work"/t.* "$work"/prog "$work"/main.*
    printf '%s\n' "$first" >"$work/a.cpp"
    printf '%s\n' "$helper" >"$work/t.cpp"
    printf 'int main() { return 0; }\n' >"$work/main.cpp"
    "$cxx" -c "$work/a.cpp" -o "$work/a.o" && "$cxx" -c "$work/t.cpp" -o "$work/t.o" &&
        "$ar" qc "$work/a.a" "$work/a.o" && "$ar" qc "$work/t.a" "$work/t.o"
    program=()
    if [ -n "$objects" ]; then
        read -r object options <<<"$objects"
        # shellcheck disable=SC2086 # the linker's options, split
        "$cxx" "$work/main.cpp" "$work/$object.o" $options -o "$work/prog"
        program=(--program "$work/prog")
    fi
    bash "$link_check" --nm "$nm" --test-only "platform/testing=$work/t.a" "${program[@]}" "a=$work/a.a" \
        >"$work/out" 2>&1
    status=$?
    expect "$name" "$code" "$text"
done <<<"$test_only"

# The libraries as built pass the link check.
bash "$link_check" --nm "$nm" "${base[@]}" "${libraries[@]}" >"$work/out" 2>&1
status=$?
expect "the libraries as built" 0 "; 0 reach a later library"

# with_library LIBRARY NAME SOURCE: the link check on the libraries as built, but for a copy of
# LIBRARY's archive given SOURCE as the object NAME.o.
with_library() {
    printf '%b\n' "$3" >"$work/$2.cpp"
    "$cxx" -c "$work/$2.cpp" -o "$work/$2.o"
    local probed=() pair
    for pair in "${libraries[@]}"; do
        if [ "${pair%%=*}" = "$1" ]; then
            cp "${pair#*=}" "$work/$1.a"
            "$ar" q "$work/$1.a" "$work/$2.o"
            pair="$1=$work/$1.a"
        fi
        probed+=("$pair")
    done
    check_in_harness "$link_check" --nm "$nm" "${base[@]}" "${probed[@]}"
}
# with_scene NAME SOURCE: the same for the scene's library.
with_scene() {
    with_library scene "$1" "$2"
}

# The scene calls the recorder's shared object, declared by hand.
with_scene probe 'class AnimRecording {\npublic:\n    static void* sharedRecording();\n};\nvoid layeringProbe() { AnimRecording::sharedRecording(); }'
expect "a hand-declared call up" 1 \
    "scene: probe.o calls AnimRecording::sharedRecording(), which only the later sharing defines"
# The scene closes the program's log, declared by hand.
with_scene program 'class ProgramLog {\npublic:\n    void close();\n};\nvoid layeringProbe(ProgramLog& log) { log.close(); }'
expect "a hand-declared call into the program" 1 \
    "scene: program.o calls ProgramLog::close(), which only the later app defines"
# The scene defines the store's reset weakly: alone it links, in the program the store's wins.
with_scene weak 'struct StoreGlobals {\n    static void resetForTesting();\n};\n__attribute__((weak)) void StoreGlobals::resetForTesting() {}'
expect "a weak definition of a store function" 1 \
    "scene: weak.o defines weakly StoreGlobals::resetForTesting(), which the later store defines"
# The program's library calls a test helper and GoogleTest, declared by hand: a link the
# configure check cannot see (a generator expression) would bring them into the program.
with_library app helper 'namespace platform::testing {\ndouble wallTime(int year, int month, int day, int hour, int minute, int second);\n}\ndouble layeringProbe() { return platform::testing::wallTime(2014, 3, 30, 19, 0, 0); }'
expect "a hand-declared call of a test helper" 1 \
    "app: helper.o calls platform::testing::wallTime(int, int, int, int, int, int), which only platform/testing defines"
with_scene gtest 'namespace testing {\nclass Test {\npublic:\n    static bool HasFatalFailure();\n};\n}\nbool layeringProbe() { return testing::Test::HasFatalFailure(); }'
expect "a hand-declared call into GoogleTest" 1 \
    "scene: gtest.o calls testing::Test::HasFatalFailure(), which only GoogleTest defines"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all layering cases passed"
