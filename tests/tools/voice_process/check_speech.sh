#!/bin/sh
# voice_process and wav_probe on real speech: one take, a raised pitch of about 1.72, peak 25,000;
# a missing input is one error line and status 2.
# Usage: check_speech.sh VOICE_PROCESS WAV_PROBE
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
espeak-ng -w "$dir/speech.wav" "hello little kitten"
"$1" --in "$dir/speech.wav" --out "$dir/take.wav" > "$dir/takes.txt"
cat "$dir/takes.txt"
test "$(grep -c '^take ' "$dir/takes.txt")" -eq 1
"$2" "$dir/take.wav" --ref "$dir/speech.wav" --f0 --peak > "$dir/probe.txt"
cat "$dir/probe.txt"
grep -Eq '^peak (24999|25000)$' "$dir/probe.txt"
ratio=$(sed -n 's/^overall.*f0 ratio \([0-9.]*\),.*/\1/p' "$dir/probe.txt")
awk -v r="$ratio" 'BEGIN { exit !(r > 1.67 && r < 1.78) }'
status=0
"$1" --in "$dir/missing.wav" --out "$dir/x.wav" 2> "$dir/error.txt" || status=$?
test "$status" -eq 2
test "$(wc -l < "$dir/error.txt")" -eq 1
