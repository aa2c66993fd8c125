#!/usr/bin/env bash
# Builds the program and starts it in ./run, the working directory that holds its files: the
# settings file and the font files, which are copied there from the build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p run
cp build/trip.chr build/litt.chr build/sans.chr build/goth.chr build/HERSHEY-NOTICE.txt run/
cd run
exec ../build/zelmorin "$@"
