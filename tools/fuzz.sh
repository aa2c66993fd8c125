#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz, apart from the gcc builds) and runs each
# from its seed corpus in fuzz/corpus/<target>; new inputs go to a scratch directory, so the
# repository's corpus stays as it is. A finding stops the run with an error and leaves the
# input as a crash-* file in the scratch directory (printed).
#   tools/fuzz.sh                    every target for 20 s (what CI runs)
#   tools/fuzz.sh --seconds N        every target for N s
#   tools/fuzz.sh --long             10^7 inputs in total, shared out evenly over the targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
total_runs=""
case "${1:-}" in
  --seconds) seconds="$2" ;;
  --long) total_runs=10000000 ;;
  "") ;;
  *) echo "usage: tools/fuzz.sh [--seconds N | --long]" >&2; exit 2 ;;
esac

jobs="$(nproc)"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON \
  -DZEL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets

targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
scratch="$(mktemp -d /tmp/zel-fuzz-XXXXXX)"
echo "scratch directory: $scratch"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

limit=(-max_total_time="$seconds")
if [ -n "$total_runs" ]; then
  limit=(-runs=$((total_runs / ${#targets[@]})))
fi

printf '%-24s %12s %8s %10s\n' target inputs seconds inputs/s
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  log="$scratch/$target.log"
  start=$(date +%s.%N)
  if ! "build-fuzz/$target" "${limit[@]}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/$target-" "$scratch/$target" "fuzz/corpus/$target" \
      >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "FINDING in $target: see $scratch/$target-*" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  awk -v t="$target" -v r="$runs" -v a="$start" -v b="$end" \
    'BEGIN { d = b - a; printf "%-24s %12d %8.1f %10.0f\n", t, r, d, r / d }'
done
