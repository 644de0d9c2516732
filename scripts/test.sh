#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs
# every test: the normal build, then the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded tests under ThreadSanitizer,
# then the whole suite built with Clang, then the Windows build's tests under
# Wine. Files that differ from .clang-format fail the run, but only at the
# end, so that one run reports everything.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang clang-format
format_ok=1
format_report=$(scripts/check-format.sh 2>&1) || format_ok=0
echo "$format_report"
for preset in default asan tsan clang; do
    echo "=== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
scripts/test-windows.sh
if [ "$format_ok" -eq 0 ]; then
    echo "=== format: failed"
    echo "$format_report" >&2
    exit 1
fi
