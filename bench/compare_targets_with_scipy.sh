#!/usr/bin/env bash
# Every arithmetic's sweep beside the native engine and scipy.signal.sosfilt, in one run on one
# processor (taskset; CPU ZEL_BENCH_CPU, the last one by default): nanoseconds per
# section-sample for band-stop cascades of 3 and 20 sections (bench/bench_target_sweep.cpp),
# the ratio to the native engine (the target is at most 2) and to sosfilt (float64, no
# rounding or saturation) over the same number of samples.
#
# Needs scipy: python3-scipy is installed from apt when it is missing. Builds the benchmarks in
# build-bench (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/scipy_setup.sh
source bench/scipy_setup.sh bench_target_sweep

cpu="${ZEL_BENCH_CPU:-$(($(nproc) - 1))}"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
taskset -c "$cpu" build-bench/bench_target_sweep --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$results"

taskset -c "$cpu" "$python" - "$results" <<'PY'
import json
import sys
import time

import numpy as np
import scipy.signal

# As the benchmark: 20 runs of 6000 samples, 8000 Hz, amplitude 1000.
SAMPLES = 20 * 6000
TARGETS = ("cmsis-q15", "cmsis-fast-q15", "cmsis-q31", "cmsis-fast-q31", "df1", "tdf2")

with open(sys.argv[1]) as f:
    bench = json.load(f)["benchmarks"]


def median(name):
    for b in bench:
        if b["run_name"] == name and b.get("aggregate_name") == "median":
            return b["ns_per_section_sample"]
    return None


def sosfilt_ns(sections):
    sos = scipy.signal.butter(sections, [1100, 1700], btype="bandstop", fs=8000, output="sos")
    x = np.round(1000 * np.sin(2 * 3.14159 * 130 * np.arange(1, SAMPLES + 1) / 8000))
    times = []
    for _ in range(7):
        start = time.perf_counter()
        scipy.signal.sosfilt(sos, x)
        times.append(time.perf_counter() - start)
    return float(np.median(times)) / (sections * SAMPLES) * 1e9


print("ns per section-sample, medians; one processor, one thread")
print(f"{'arithmetic':>15} {'sections':>8} {'ns':>7} {'/native':>8} {'/sosfilt':>8}")
for sections in (3, 20):
    native = median(f"BM_NativeRuns/sections:{sections}")
    scipy_ns = sosfilt_ns(sections)
    print(f"{'native':>15} {sections:>8} {native:>7.2f} {1:>8.2f} {native / scipy_ns:>8.2f}")
    for index, name in enumerate(TARGETS):
        ns = median(f"BM_TargetRuns/arithmetic:{index}/sections:{sections}")
        print(f"{name:>15} {sections:>8} {ns:>7.2f} {ns / native:>8.2f} {ns / scipy_ns:>8.2f}")
    print(f"{'scipy sosfilt':>15} {sections:>8} {scipy_ns:>7.2f}")
PY
echo "machine: $(nproc) processors; $(lscpu | sed -n 's/^Model name: *//p'); pinned to CPU $cpu;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
