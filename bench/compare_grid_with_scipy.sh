#!/usr/bin/env bash
# The word-length search's benchmark grid (bench_explore_grid: 325 analyses of a low-pass
# Zolotarev of 17 sections, sweep 1:4000:4) beside what a scipy user would write instead: 325
# cascades through scipy.signal.sosfilt over the same section-samples (29.6e9: 325 x 17 sections
# x 1000 sweep runs of 5357 samples on average, the state carried from one run to the next;
# float64, no rounding or saturation), in one process and in a pool of one process per core.
# Alternating rounds (ZEL_BENCH_ROUNDS, 3 by default), the minimum of each; the grid on one
# thread pinned to one processor (ZEL_BENCH_CPU, the last one by default) and on every core.
#
# Only this script needs scipy: it installs python3-scipy from apt when it is missing. It builds
# the benchmarks in build-bench (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/scipy_setup.sh
source bench/scipy_setup.sh bench_explore_grid

cpu="${ZEL_BENCH_CPU:-$(($(nproc) - 1))}"
rounds="${ZEL_BENCH_ROUNDS:-3}"
cores="$(nproc)"

# Seconds of one grid: the benchmark's real time.
grid_seconds() {
  "$@" --benchmark_format=json 2>/dev/null |
    "$python" -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["real_time"])'
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Seconds of the 325 cascades through sosfilt in the given number of processes.
cat >"$work/grid.py" <<'PY'
import sys
import time
from multiprocessing import Pool

import numpy as np
import scipy.signal

COMBINATIONS, SECTIONS, RUNS, SAMPLES = 325, 17, 1000, 5357


def combination(_):
    sos = scipy.signal.butter(2 * SECTIONS, 250, fs=8000, output="sos")
    zi = np.zeros((sos.shape[0], 2))
    n = np.arange(1, SAMPLES + 1)
    peak = 0.0
    for run in range(RUNS):
        x = np.round(2048 * np.sin(2 * 3.14159 * (1 + 4 * run) * n / 8000))
        y, zi = scipy.signal.sosfilt(sos, x, zi=zi)
        peak = max(peak, float(np.max(np.abs(y[SAMPLES // 2:]))))
    return peak


processes = int(sys.argv[1])
start = time.perf_counter()
if processes == 1:
    [combination(i) for i in range(COMBINATIONS)]
else:
    with Pool(processes) as pool:
        pool.map(combination, range(COMBINATIONS), chunksize=1)
print(time.perf_counter() - start)
PY

minimum() { sort -g | head -1; }

one=() all=() scipy_one=() scipy_pool=()
for ((round = 0; round < rounds; ++round)); do
  one+=("$(grid_seconds taskset -c "$cpu" build-bench/bench_explore_grid --benchmark_filter='/1/')")
  scipy_one+=("$(taskset -c "$cpu" "$python" "$work/grid.py" 1)")
  all+=("$(grid_seconds build-bench/bench_explore_grid --benchmark_filter="/$cores/")")
  scipy_pool+=("$("$python" "$work/grid.py" "$cores")")
done

echo "grid of 325 analyses, seconds, minimum of $rounds alternating rounds"
printf '  one thread (CPU %s):   zelmorin %6.2f   scipy one process %6.2f\n' "$cpu" \
  "$(printf '%s\n' "${one[@]}" | minimum)" "$(printf '%s\n' "${scipy_one[@]}" | minimum)"
printf '  every core (%s):       zelmorin %6.2f   scipy pool of %s    %6.2f\n' "$cores" \
  "$(printf '%s\n' "${all[@]}" | minimum)" "$cores" "$(printf '%s\n' "${scipy_pool[@]}" | minimum)"
echo "machine: $cores processors; $(lscpu | sed -n 's/^Model name: *//p');" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
