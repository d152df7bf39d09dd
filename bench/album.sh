#!/usr/bin/env bash
# Opens an album of 10,000 photos in the application, headless at twice the screen's size, and scrolls
# through it, against an album of 10, each in several processes. Goals for the large album: its median
# first frame within 1.5 times the small one's, 95th-percentile frame under 8 ms, peak memory under
# 200 MB. The libraries are made once, in the build folder. Usage: bench/album.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target album_benchmark
export VELARIN_RESOURCES="$PWD/$build/resources"
photo="$PWD/$build/resources/Beach01.jpg"
runs=11
echo "== Album screen at 960 x 640, each album opened in $runs processes, in turns (load average $(cut -d' ' -f1-3 /proc/loadavg))"
median_first_frame() {
    grep -o 'first frame [0-9.]*' | awk '{ print $3 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
counts="10 10000"
declare -A results
for count in $counts; do
    library="$PWD/$build/album-library-$count"
    if [ ! -d "$library/Documents" ]; then
        rm -rf "$library"
        mkdir -p "$library"
        "$build/bench/album_benchmark" make "$library" "$count" "$photo" 2>/dev/null
    fi
done
# The albums take turns, so that the machine's slower moments fall on both alike.
for run in $(seq "$runs"); do
    for count in $counts; do
        # Not pinned to one core: the pictures decode on a worker thread beside the frames. The log
        # (the album's list on saving) is left out.
        line=$("$build/bench/album_benchmark" open "$PWD/$build/album-library-$count" 2>/dev/null)
        echo "$line"
        results[$count]+="$line"$'\n'
    done
done
small=$(printf '%s' "${results[10]}" | median_first_frame)
large=$(printf '%s' "${results[10000]}" | median_first_frame)
awk -v small="$small" -v large="$large" 'BEGIN {
    printf "median first frame: 10 photos %.2f ms, 10000 photos %.2f ms; ratio %.2f (goal at most 1.5)\n", small, large, large / small
}'
