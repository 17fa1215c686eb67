#!/usr/bin/env bash
# The toilet game in a window, as a user opens it: prints what the untouched game costs (a fraction
# of one core, from the process's CPU ticks), whether the roll shows 0.25 and 0.5 s after the tap
# that opens it, and the resident memory before the first game and after each of N games closed by
# their close button (and its private and file-backed parts before the first and after the last).
# Needs a display (for example `Xvfb :94 &` and DISPLAY=:94).
#
#   bench/roll_bench/window_probe.sh [--build DIR] [--device iphone5|ipad] [--games N] [--idle S]
#
# The home is prepared headless first; the window run then follows a script: the scene at rest,
# the microphone alert answered, the game opened by the toilet button and left untouched for S seconds (default 12), closed, and
# opened and closed again N - 1 times. Screenshots and the home stay in a temporary folder, named
# at the end.
set -euo pipefail

build=build
device=iphone5
games=10
idle=12
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --device) device=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    *) echo "window_probe: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -n "${DISPLAY:-}" ] || { echo "window_probe: no DISPLAY" >&2; exit 2; }
tuftin=$build/app/tuftin
[ -x "$tuftin" ] || { echo "window_probe: no $tuftin" >&2; exit 2; }

# Device points of the toilet button, the game's close button and the roll's top.
case "$device" in
iphone5) flags=(--device iphone5 --retina); toilet="92 532"; close="298 27"; roll="160 200"; width=320; ok="160 310" ;;
ipad) flags=(--device ipad --retina); toilet="192 968"; close="718 50"; roll="384 420"; width=768; ok="384 538" ;;
*) echo "window_probe: device iphone5 or ipad" >&2; exit 2 ;;
esac

work=$(mktemp -d /tmp/window_probe.XXXXXX)
home=$work/home
printf '0.5 tap-title OK\n1.0 tap-title NO\n' >"$work/prepare.script"
"$tuftin" --headless --home "$home" "${flags[@]}" --script "$work/prepare.script" --seconds 4 >/dev/null 2>&1

# Times from the launch.
rest=3           # the scene at rest from here
open0=8          # the first game opens
close0=$((open0 + 2 + idle))
settle=3         # from a close to the next open; memory is read 0.5 s before that open, when the
                 # closed screen is gone even where a loaded machine runs the script late
period=$((4 + settle)) # each further game: opened, closed 4 s later
{
    # Where the window has no microphone, the scene's alert says so: its OK.
    echo "$((open0 - 2)) tap $ok"
    echo "$open0 tap $toilet"
    echo "$open0.25 screenshot $work/open-0.25.png"
    echo "$open0.5 screenshot $work/open-0.5.png"
    echo "$((open0 + 2)) screenshot $work/open-2.png"
    echo "$close0 tap $close"
    for ((g = 1; g < games; g++)); do
        t=$((close0 + settle + (g - 1) * period))
        echo "$t tap $toilet"
        echo "$((t + 4)) tap $close"
    done
} >"$work/window.script"
end=$((close0 + settle + (games - 1) * period + 2))

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$1/status"; }
# Private (anonymous) and file-backed resident MB: a library's code pages are the file's.
split() { awk '/RssAnon/ {a = int($2 / 1024)} /RssFile/ {f = int($2 / 1024)} END {print "anon " a ", file " f}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
core() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$hz" 'BEGIN {printf "%.3f", (b - a) / hz / s}'; }

"$tuftin" --home "$home" "${flags[@]}" --script "$work/window.script" --seconds "$end" >/dev/null 2>&1 &
pid=$!
start=$(date +%s.%N)
at() { # sleeps until $1 seconds after the launch
    local left
    left=$(awk -v s="$start" -v t="$1" -v now="$(date +%s.%N)" 'BEGIN {d = s + t - now; print (d > 0 ? d : 0)}')
    sleep "$left"
}

at $rest; a=$(ticks $pid)
at $((open0 - 1)); b=$(ticks $pid); before=$(rss $pid); beforeSplit=$(split $pid)
echo "scene at rest: $(core "$a" "$b" $((open0 - 1 - rest))) of a core"
at $((open0 + 2)); a=$(ticks $pid)
at $((close0 - 1)); b=$(ticks $pid)
echo "untouched game: $(core "$a" "$b" $((close0 - 1 - open0 - 2))) of a core over $((close0 - 3 - open0)) s"
at "$((close0 + settle - 1)).5"; after=$(rss $pid)
line="rss MB: before $before, after game 1 $after"
for ((g = 1; g < games; g++)); do
    at "$((close0 + settle - 1 + g * period)).5"
    line="$line, $((g + 1)) $(rss $pid)"
done
lastSplit=$(split $pid)
echo "$line"
echo "rss MB before the first game: $beforeSplit; after the last: $lastSplit"
wait $pid || true

# The roll's top against the same place 2 s in: mean difference of its 40-point square (0: as
# drawn later; a screen without the roll differs by tens).
python3 - "$work" "$roll" "$width" <<'EOF'
import subprocess, sys
work, (rx, ry), points = sys.argv[1], map(float, sys.argv[2].split()), int(sys.argv[3])
def load(name):
    data = subprocess.run(["convert", f"{work}/{name}", "ppm:-"], capture_output=True, check=True).stdout
    parts = data.split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]
w, h, late = load("open-2.png")
scale = w / points
for name in ("open-0.25.png", "open-0.5.png"):
    _, _, early = load(name)
    total = count = 0
    for y in range(int((ry - 20) * scale), int((ry + 20) * scale)):
        for x in range(int((rx - 20) * scale), int((rx + 20) * scale)):
            i = (y * w + x) * 3
            total += sum(abs(early[i + c] - late[i + c]) for c in range(3))
            count += 3
    print(f"roll {name[5:-4]} s after the tap: mean difference {total / count:.1f} from 2 s")
EOF
echo "screenshots and home in $work"
