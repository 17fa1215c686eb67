#!/usr/bin/env bash
# The full CI run: the setup, the layering check, the README's test command with the end-to-end
# tables on every device, the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded labels under ThreadSanitizer, and the fuzzing gate. Run it for a change to threads,
# parsers, the page engine or the store, and before a release (the README says more).
set -euo pipefail
exec bash "$(dirname "$0")/ci.sh" full
