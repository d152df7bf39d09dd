#!/usr/bin/env bash
# Times importing a 24-megapixel photo with real detail against libvips in the same run, and measures
# the peak memory of one import in each. Usage: bench/import.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target import_benchmark

photo=$(bench/photo-24mp.sh "$build")
python3 - "$photo" <<'PY'
import os, sys
print(f"photo: 6000 x 4000, {os.path.getsize(sys.argv[1]) * 8 / 24e6:.2f} bits per pixel")
PY

"$build/bench/import_benchmark" "$photo" --benchmark_format=json --benchmark_out="$build/import.json" \
    --benchmark_out_format=json >/dev/null
python3 - "$build/import.json" "$build/bench/import_benchmark" "$photo" <<'PY'
import json, resource, subprocess, sys
runs = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, peer = runs["velarinImport/min_time:3.000"], runs["vipsImport/min_time:3.000"]
print(f"velarin import: {ours:.1f} ms   libvips: {peer:.1f} ms   ratio velarin/libvips: {ours / peer:.2f}")
# Each measurement in a process of its own: the peak of children is the largest child's.
measure = "import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True); " \
          "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"
for who in ("velarin", "vips"):
    peak = int(subprocess.run([sys.executable, "-c", measure, sys.argv[2], "--once", who, sys.argv[3]],
                              check=True, capture_output=True, text=True).stdout)
    print(f"peak memory of one import, {who}: {peak / 1024:.1f} MB")
PY
