#!/usr/bin/env bash
# label_targets_test.sh BUILD NINJA CTEST: every label's build target (tuftin_label_NAME) makes what
# the label's tests run, so a build of a few labels (the sanitized runs, scripts/sanitize.sh) runs
# each of their tests: the program a test starts, and every file of the build its command names
# (a tool, the program, the page helper). BUILD is a Ninja build with every suite built (its tests
# listed).
set -euo pipefail
exec python3 - "$@" <<'PY'
import json
import os
import re
import subprocess
import sys

build, ninja, ctest = sys.argv[1:4]
build = os.path.realpath(build)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


tests = json.loads(run(ctest, "--test-dir", build, "--show-only=json-v1"))["tests"]
outputs = {line.rpartition(": ")[0] for line in run(ninja, "-C", build, "-t", "targets", "all").splitlines()}

wrong = []
# label -> {file of the build a test runs or names: the first such test}
needed = {}
for test in tests:
    name = test["name"]
    if name.endswith("_NOT_BUILT"):
        wrong.append(f"{name}: the suite is not built, so its tests and their labels are unknown: build it first")
        continue
    labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
    for argument in test.get("command", []):
        # An option's value names a file too (--out=FILE).
        path = os.path.realpath(argument.partition("=")[2] if argument.startswith("-") else argument)
        if not path.startswith(build + "/"):
            continue
        file = os.path.relpath(path, build)
        if file in outputs:
            for label in labels:
                needed.setdefault(label, {}).setdefault(file, name)

for label in sorted(needed):
    target = f"tuftin_label_{label}"
    if target not in outputs:
        wrong.append(f"the label {label} has no build target {target} (cmake/TuftinTargets.cmake: tuftin_label_target)")
        continue
    # What its compiles and links write (-o FILE) and its archives (ar qc FILE).
    made = set(re.findall(r"(?: -o | qc )(\S+)", run(ninja, "-C", build, "-t", "commands", target)))
    for file, test in sorted(needed[label].items()):
        if file not in made:
            wrong.append(f"{target} does not make {file}, which the label's test {test} runs")

print(f"label targets: {len(needed)} labels, {sum(len(files) for files in needed.values())} files their tests run; "
      f"{len(wrong)} not made by their label's target")
for line in wrong:
    print(line)
sys.exit(1 if wrong else 0)
PY
