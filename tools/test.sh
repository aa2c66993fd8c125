#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# checks clang's -Wsign-conversion over every source, checks that the benchmarks still build
# (they are run by hand, in Release), runs the sweep
# engine's tests in that Release build as well, builds and checks the Debian package of it,
# then runs every fuzz target for a while (ZEL_FUZZ_SECONDS each, 20 by default; 0 leaves
# them out).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
# The Release build also makes the Debian package: packing needs only what is installed.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=ON -DZEL_BENCH=ON \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
benches=$(for f in bench/*.cpp; do basename "$f" .cpp; done)
# shellcheck disable=SC2086
cmake --build build-bench -j"$jobs" --target $benches test_fixedpoint zelmorin zel_fonts zel_man_page
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"
# clang's -Wsign-conversion, which the build leaves off, stays clean.
tools/check-sign-conversion.sh build-asan
# The sweep engine must match the reference bit for bit with optimisation and wide lanes too.
build-bench/test_fixedpoint --gtest_filter='*SweepEngine*:*WavefrontKernel*:*FastSignal*' --gtest_brief=1
# The package of the Release build: its files, its dependencies, the program in it.
tests/install/test_package.sh build-bench .
fuzz_seconds="${ZEL_FUZZ_SECONDS:-20}"
if [ "$fuzz_seconds" -gt 0 ]; then
  tools/fuzz.sh --seconds "$fuzz_seconds"
fi
