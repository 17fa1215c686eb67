#!/usr/bin/env bash
# fence_test.sh CMAKE NINJA CXX NM LINK-CHECK: the made-up product in fence/ tries each way around
# the fence of the tests' helpers (their objects put into a library through $<TARGET_OBJECTS:...>,
# their archive linked into the page helper by its path and called): the configure refuses it,
# and with that refusal turned off, the symbol check refuses what was built. The fence kept
# passes both.
set -u
cmake=$1
ninja=$2
cxx=$3
nm=$4
link_check=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CASE CODE TEXT: the last step exited CODE and printed TEXT (its lines joined: CMake wraps
# its messages).
expect() {
    if [ "$status" != "$2" ] || ! tr -s ' \n' ' ' <"$work/out" | grep -qF -- "$3"; then
        echo "FAIL $1: exit $status (want $2), want a line with: $3"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}

# The made-up product, its lists named as CMake wants them (here they are lists.cmake: the suite's
# build takes every CMakeLists.txt under tests/).
cp -r "$here/fence" "$work/p"
find "$work/p" -name lists.cmake -execdir mv lists.cmake CMakeLists.txt \;

configure() {
    "$cmake" -S "$work/p" -B "$work/b" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_CXX_COMPILER="$cxx" \
        -DTUFTIN_CMAKE_DIR="$here/../../cmake" "$@" >"$work/out" 2>&1
    status=$?
    [ "$status" = 0 ] || status=1
}

b=$work/b
# CASE | FENCE_WAY | CODE | WHAT THE CONFIGURE SAYS | CODE | WHAT THE SYMBOL CHECK SAYS
cases="
the fence kept|none|0|-- Generating done|0|0 reach a later library or the tests' archives
objects put into a library|objects|1|tuftin_platform_webengine (platform/webengine/) takes the objects of tuftin_platform_testing (tuftin_platform_webengine -> \$<TARGET_OBJECTS:tuftin_platform_testing>): platform/testing is for the tests and the benchmarks only|1|the platform: WallTime.cpp.o holds platform::testing::wallTime(int), which platform/testing defines: its objects were copied in
the archive linked by its path|path|1|tuftin-page (platform/webengine/) links $b/platform/testing/libtuftin_platform_testing.a (tuftin-page -> $b/platform/testing/libtuftin_platform_testing.a): platform/testing is for the tests and the benchmarks only|1|the program tuftin-page holds platform::testing::wallTime(int), which only platform/testing defines
"
while IFS='|' read -r name way configured refusal checked finding; do
    [ -n "$name" ] || continue
    configure -DFENCE_WAY="$way" -DFENCE_CONFIGURE_CHECK=ON
    expect "$name (configure)" "$configured" "$refusal"
    configure -DFENCE_WAY="$way" -DFENCE_CONFIGURE_CHECK=OFF
    if [ "$status" != 0 ] || ! "$ninja" -C "$b" >"$work/out" 2>&1; then
        echo "FAIL $name: the made-up product did not build without the configure's refusal"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
        continue
    fi
    mapfile -t args <"$b/link-check-args.txt"
    bash "$link_check" --nm "$nm" "${args[@]}" >"$work/out" 2>&1
    status=$?
    expect "$name (symbols)" "$checked" "$finding"
done <<<"$cases"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "every way around the fence was refused at configure and by the symbol check"
