# What every script beside scipy starts with, sourced from the repository's root: python3-scipy
# installed from apt when it is missing, `python` the system's interpreter that has it, and
# the named benchmarks built in build-bench (Release).
#   source bench/scipy_setup.sh BENCHMARK...
python=/usr/bin/python3
if ! "$python" -c "import scipy.signal" 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends python3-scipy
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZEL_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target "$@" >/dev/null
