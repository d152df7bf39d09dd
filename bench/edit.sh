#!/usr/bin/env bash
# Times the edit screen's answer to a slider: in the application, with a 24-megapixel photo open, from a
# finger's move on a slider to the composed frame (at twice the screen's size) that shows the preview
# rendered for the new value; percentiles over many drags. The goal is under 16 ms at the 95th
# percentile. Usage: bench/edit.sh [DRAGS [MOVES]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target edit_latency_benchmark

photo=$(bench/photo-24mp.sh "$build")
export VELARIN_RESOURCES="$PWD/$build/resources"
echo "== Edit screen latency (load average $(cut -d' ' -f1-3 /proc/loadavg))"
"$build/bench/edit_latency_benchmark" "$photo" "$@"
