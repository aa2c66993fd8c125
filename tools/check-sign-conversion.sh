#!/usr/bin/env bash
# Every source of the tree through clang's -Wsign-conversion (which the build itself leaves
# off for GCC's noisier version of it), with the flags of a build's compile_commands.json;
# prints each warning and fails when there is one.
#   tools/check-sign-conversion.sh [BUILD_DIR]   (build-asan by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
warnings="$(
  /usr/bin/python3 - "$build/compile_commands.json" <<'PY' | xargs -0 -n 1 -P "$(nproc)" bash -c
import json
import shlex
import sys

seen = set()
for entry in json.load(open(sys.argv[1])):
    source = entry["file"]
    if "/build" in source or source in seen:
        continue
    seen.add(source)
    args = shlex.split(entry["command"])
    keep = []
    i = 1
    while i < len(args):
        if args[i] in ("-isystem", "-I"):
            keep += args[i : i + 2]
            i += 2
            continue
        if args[i].startswith(("-I", "-D", "-std")):
            keep.append(args[i])
        i += 1
    command = ["clang++", "-fsyntax-only", "-Wsign-conversion", *keep, source]
    sys.stdout.write(" ".join(shlex.quote(a) for a in command) + " 2>&1 | grep -- '-Wsign-conversion' || true\0")
PY
)"
if [ -n "$warnings" ]; then
  echo "$warnings" | sort -u
  exit 1
fi
echo "no sign conversion"
