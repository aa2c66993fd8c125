#!/usr/bin/env bash
# The sweep engine beside scipy.signal.sosfilt, in one run on one processor (taskset; CPU
# ZEL_BENCH_CPU, the last one by default): nanoseconds per section-sample of sosfilt (float64,
# one channel, no rounding or saturation), of the engine on one thread, of the wavefront kernel
# alone, and the ratio engine / scipy, for cascades of 1, 2, 3, 5, 10, 15 and 20 band-stop
# sections over the same number of samples; the engine on AVX2 lanes and on the baseline lanes;
# the test-signal samples that fell back to std::sin; and the wall time of the worst-case
# analysis (20 sections, 6000 samples, 1000 frequencies, no run settling) with and without the
# progress display.
#
# Only this script needs scipy: it installs python3-scipy from apt when it is missing. It builds
# the benchmarks in build-bench (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/scipy_setup.sh
source bench/scipy_setup.sh bench_sweep_engine

cpu="${ZEL_BENCH_CPU:-$(($(nproc) - 1))}"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
taskset -c "$cpu" build-bench/bench_sweep_engine \
  --benchmark_filter='BM_EngineRuns/|BM_EngineRunsOnLanes/isa:[01]/sections:|BM_WavefrontKernel/isa:./sections:(1|2|3|5|10|15|20)$|BM_FastTestSignal|WorstCaseAnalysis' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$results"

taskset -c "$cpu" "$python" - "$results" <<'PY'
import json
import sys
import time

import numpy as np
import scipy.signal

SECTIONS = (1, 2, 3, 5, 10, 15, 20)
# As the engine benchmark: 40 runs of 6000 samples per measurement, a band-stop cascade of
# 8000 Hz sampling rate, a test signal of amplitude 2000.
SAMPLES = 40 * 6000

with open(sys.argv[1]) as f:
    bench = json.load(f)["benchmarks"]


def median(name, field):
    for b in bench:
        if b["run_name"] == name and b.get("aggregate_name") == "median":
            if b.get("error_occurred"):
                return None
            return b[field]
    return None


def sosfilt_ns(sections):
    sos = scipy.signal.butter(sections, [1100, 1700], btype="bandstop", fs=8000, output="sos")
    assert sos.shape[0] == sections
    n = np.arange(1, SAMPLES + 1)
    x = np.round(2000 * np.sin(2 * 3.14159 * 130 * n / 8000)).astype(np.float64)
    times = []
    for _ in range(7):
        start = time.perf_counter()
        scipy.signal.sosfilt(sos, x)
        times.append(time.perf_counter() - start)
    return float(np.median(times)) / (sections * SAMPLES) * 1e9


def kernel_ns(sections):
    # The kernel on the widest lanes this processor runs, as the engine uses them.
    for isa in (2, 1, 0):
        ns = median(f"BM_WavefrontKernel/isa:{isa}/sections:{sections}", "ns_per_section_sample")
        if ns is not None:
            return ns
    return float("nan")


def text(value, width, digits=2):
    return f"{value:>{width}.{digits}f}" if value is not None else f"{'-':>{width}}"


print("ns per section-sample, medians; one processor; the engine on one thread")
print(f"{'sections':>8} {'scipy':>7} {'engine':>7} {'kernel':>7} {'engine/scipy':>12}"
      f" {'avx2':>7} {'/scipy':>6} {'baseline':>8} {'/scipy':>6} {'fallbacks/1e6':>13}")
for s in SECTIONS:
    scipy_ns = sosfilt_ns(s)
    engine = median(f"BM_EngineRuns/{s}", "ns_per_section_sample")
    avx2 = median(f"BM_EngineRunsOnLanes/isa:1/sections:{s}", "ns_per_section_sample")
    baseline = median(f"BM_EngineRunsOnLanes/isa:0/sections:{s}", "ns_per_section_sample")
    fallbacks = median(f"BM_EngineRuns/{s}", "signal_fallbacks_per_million")
    ratio = lambda ns: ns / scipy_ns if ns is not None else None
    print(f"{s:>8} {scipy_ns:>7.2f} {text(engine, 7)} {kernel_ns(s):>7.2f}"
          f" {text(ratio(engine), 12)} {text(avx2, 7)} {text(ratio(avx2), 6)}"
          f" {text(baseline, 8)} {text(ratio(baseline), 6)} {text(fallbacks, 13, 3)}")

names = {0: "baseline", 1: "avx2", 2: "avx512"}
for isa, name in names.items():
    ns = median(f"BM_FastTestSignal/isa:{isa}", "ns_per_sample")
    fallbacks = median(f"BM_FastTestSignal/isa:{isa}", "fallbacks_per_million")
    if ns is not None:
        print(f"test signal alone, {name}: {ns:.2f} ns per sample, "
              f"{fallbacks:.3f} fallbacks to std::sin per million samples")

quiet = median("BM_WorstCaseAnalysis/display:0/real_time", "real_time")
shown = median("BM_WorstCaseAnalysis/display:1/real_time", "real_time")
print(f"worst-case analysis, 20 sections x 6000 samples x 1000 frequencies, one thread: "
      f"{quiet:.1f} ms without the progress display, {shown:.1f} ms with it "
      f"({(shown / quiet - 1) * 100:+.1f} %)")
PY
echo "machine: $(nproc) processors; $(lscpu | sed -n 's/^Model name: *//p'); pinned to CPU $cpu;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
