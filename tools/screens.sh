#!/usr/bin/env bash
# Draws the screen pictures of README.md again (docs/screens/*.svg) from the program itself.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zel_screens
build/zel_screens docs/screens
