#!/usr/bin/env bash
# Lists every C++ file of the repository that differs from what clang-format
# makes of it under .clang-format, and fails if there is one. The tree is
# formatted with the clang-format of the Debian packages (version 14 on
# Debian 12); another version may lay some lines out differently.
# To fix: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-format
echo "=== format ($(clang-format --version))"

unformatted=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue # deleted but not yet committed
    clang-format --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.cc' '*.cxx' '*.h' '*.hpp')

if [ ${#unformatted[@]} -gt 0 ]; then
    printf '%s\n' "${unformatted[@]}"
    echo "files that differ from .clang-format: ${#unformatted[@]} (clang-format -i FILE... formats them)" >&2
    exit 1
fi
echo "every C++ file follows .clang-format"
