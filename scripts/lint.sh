#!/usr/bin/env bash
# Formatting, clang-tidy and cppcheck over every C++ source; any finding fails.
# Needs the compile commands of a configured build (default: build/debug).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}

# The web page's reader of the tree is formatted too; only Emscripten compiles it.
mapfile -t sources < <(find src explore tests bench web -name '*.cpp' -o -name '*.h' -o -name '*.c' | sort)
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '\.(c|cpp)$' | grep -v '^web/')

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}"

echo "clang-tidy: ${#units[@]} files"
clang-tidy -p "$build" --quiet "${units[@]}" 2>/dev/null

echo "cppcheck: ${#units[@]} files"
cppcheck --quiet --error-exitcode=1 --inconclusive \
    --enable=warning,style,performance,portability \
    --suppressions-list=cmake/cppcheck-suppressions.txt \
    --library=googletest --std=c++17 --language=c++ -I src -I explore "${units[@]}"
