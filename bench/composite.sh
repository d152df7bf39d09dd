#!/usr/bin/env bash
# Frames per second of the home screen composed at twice its size on one core: still, with every layer
# redrawn, scrolling the table, and sliding to the settings screen and back. The goal is at least 120 for
# scrolling and sliding. Usage: bench/composite.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target composite_benchmark
export VELARIN_RESOURCES="$PWD/$build/resources"
echo "== Home screen at 960 x 640 (load average $(cut -d' ' -f1-3 /proc/loadavg))"
taskset -c 0 "$build/bench/composite_benchmark" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_counters_tabular=true
