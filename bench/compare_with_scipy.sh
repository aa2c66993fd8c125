#!/usr/bin/env bash
# The sweep engine beside scipy.signal.sosfilt, in one run: nanoseconds per section-sample of
# the engine, of the per-sample reference and of sosfilt (float64, one channel, no rounding or
# saturation) for cascades of 3, 10 and 20 band-stop sections over the same number of samples,
# the ratio engine / scipy for each, and the wall time of the worst-case analysis (20 sections,
# 6000 samples, 1000 frequencies) with and without the progress display.
#
# Only this script needs scipy: it installs python3-scipy from apt when it is missing. It builds
# the benchmarks in build-bench (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."

python=/usr/bin/python3
if ! "$python" -c "import scipy.signal" 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends python3-scipy
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZEL_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_sweep_engine >/dev/null

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
build-bench/bench_sweep_engine --benchmark_filter='EngineRuns/|ReferenceRuns/|WorstCaseAnalysis' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$results"

"$python" - "$results" <<'EOF'
import json
import sys
import time

import numpy as np
import scipy.signal

SECTIONS = (3, 10, 20)
# As the engine benchmark: 40 runs of 6000 samples per measurement, a band-stop cascade of
# 8000 Hz sampling rate, a test signal of amplitude 2000.
SAMPLES = 40 * 6000

with open(sys.argv[1]) as f:
    bench = json.load(f)["benchmarks"]


def median(name, field):
    for b in bench:
        if b["run_name"] == name and b.get("aggregate_name") == "median":
            return b[field]
    raise KeyError(name)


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


print(f"{'sections':>8} {'engine':>9} {'reference':>10} {'scipy':>9} {'engine/scipy':>13}"
      f" {'reference/scipy':>16}   (ns per section-sample, medians)")
for s in SECTIONS:
    engine = median(f"BM_EngineRuns/{s}/real_time", "ns_per_section_sample")
    reference = median(f"BM_ReferenceRuns/{s}", "ns_per_section_sample")
    scipy_ns = sosfilt_ns(s)
    print(f"{s:>8} {engine:>9.3f} {reference:>10.3f} {scipy_ns:>9.3f} {engine / scipy_ns:>13.2f}"
          f" {reference / scipy_ns:>16.2f}")

quiet = median("BM_WorstCaseAnalysis/display:0/real_time", "real_time")
shown = median("BM_WorstCaseAnalysis/display:1/real_time", "real_time")
print(f"worst-case analysis, 20 sections x 6000 samples x 1000 frequencies: "
      f"{quiet:.1f} ms without the progress display, {shown:.1f} ms with it "
      f"({(shown / quiet - 1) * 100:+.1f} %)")
EOF
echo "machine: $(nproc) processors; $(lscpu | sed -n 's/^Model name: *//p')"
