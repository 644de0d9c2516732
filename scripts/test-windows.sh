#!/usr/bin/env bash
# Builds the modules and the tests for Windows x64 with MinGW-w64 and runs the
# tests under Wine. The native build writes the modules' property lists, so
# it is configured here if it is not yet (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "=== windows"
scripts/deps.sh --windows

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi

[ -f build/default/CMakeCache.txt ] || cmake --preset default
cmake --preset windows

wine=/usr/lib/wine
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all
# Wine's first start creates its prefix and takes a while: done here, not in
# a timed test. One server is kept for the whole run instead of one per test
# program; it is started first so that the background processes the boot
# leaves running belong to it and hold none of the tests' output pipes.
# Mono and Gecko are left out of the prefix: nothing here needs them.
mkdir -p "$WINEPREFIX"
"$wine/wineserver" --kill 2>/dev/null || true # one left by an interrupted run
"$wine/wineserver" --persistent
trap '"$wine/wineserver" --kill' EXIT
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine/wine64" wineboot --init >/dev/null 2>&1

cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
