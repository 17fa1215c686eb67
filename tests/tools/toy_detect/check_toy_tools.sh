#!/bin/sh
# check_toy_tools.sh TOY_CODE TOY_ANSWER TOY_DETECT
# Codes and refusals of toy_code; answers written by toy_answer and heard by toy_detect.
set -u
code=$1 answer=$2 detect=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

expect_output() { # name expected command...
    name=$1 expected=$2
    shift 2
    got=$("$@" 2>"$dir/err")
    status=$?
    if [ $status -ne 0 ] || [ "$got" != "$expected" ]; then
        echo "FAIL $name: status $status, output:"; echo "$got"; cat "$dir/err"
        failed=1
    fi
}

expect_refusal() { # name command...
    name=$1
    shift
    "$@" >"$dir/out" 2>"$dir/err"
    status=$?
    lines=$(wc -l <"$dir/err")
    if [ $status -ne 2 ] || [ "$lines" -ne 1 ]; then
        echo "FAIL $name: status $status (2 expected), $lines error lines (1 expected):"; cat "$dir/err"
        failed=1
    fi
}

expect_output code38 "1 4 2 3 2 4 5 2
48069 samples" "$code" 38 --out "$dir/c38.wav"
expect_refusal code300 "$code" 300 --out "$dir/x.wav"
expect_refusal code_negative "$code" -1 --out "$dir/x.wav"
expect_refusal code_word "$code" ten --out "$dir/x.wav"
expect_refusal code_no_out "$code" 38

"$answer" --toys 1 --out "$dir/a1.wav" >/dev/null || failed=1
expect_output toy1 "recognized 1
complete" "$detect" --mic "$dir/a1.wav"
"$answer" --toys 0,1 --out "$dir/a01.wav" >/dev/null || failed=1
expect_output toys01 "recognized 0
recognized 1
complete" "$detect" --mic "$dir/a01.wav"
"$answer" --toys 0,1,2 --out "$dir/a012.wav" >/dev/null || failed=1
expect_output toys012 "recognized 0
recognized 1
recognized 2
complete" "$detect" --mic "$dir/a012.wav" --speaker "$dir/query.wav"
"$answer" --toys none --out "$dir/noise.wav" >/dev/null || failed=1
expect_output noise "complete" "$detect" --mic "$dir/noise.wav"
"$answer" --toys none --noise 0 --out "$dir/silent.wav" >/dev/null || failed=1
expect_output silent "complete" "$detect" --mic "$dir/silent.wav"

expect_refusal answer_bad_toy "$answer" --toys 3 --out "$dir/x.wav"
expect_refusal answer_no_out "$answer" --toys 1
expect_refusal detect_missing "$detect" --mic "$dir/no-such.wav"
echo "not a sound" >"$dir/text.wav"
expect_refusal detect_not_sound "$detect" --mic "$dir/text.wav"
expect_refusal detect_bad_arg "$detect" --microphone "$dir/a1.wav"

exit $failed
