#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# With --windows also the Windows x64 cross toolchain and Wine, without their
# recommended packages (desktop libraries and fonts the tests never use).
set -euo pipefail

packages=(cmake ninja-build g++ binutils libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libopenexr-dev)
apt_options=()
if [ "${1:-}" = "--windows" ]; then
    shift
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64)
    apt_options+=(--no-install-recommends)
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages need root: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
fi
