#!/usr/bin/env bash
# Builds the three plug-in modules (and the simulated host) on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default
