#!/usr/bin/env bash
# Opens an album of 10,000 photos in the application, headless at twice the screen's size, and scrolls
# through it, against an album of 10. Goals for the large album: its first frame within 1.5 times the
# small one's, 95th-percentile frame under 8 ms, peak memory under 200 MB. The libraries are made once,
# in the build folder. Usage: bench/album.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target album_benchmark
export VELARIN_RESOURCES="$PWD/$build/resources"
photo="$PWD/$build/resources/Beach01.jpg"
echo "== Album screen at 960 x 640 (load average $(cut -d' ' -f1-3 /proc/loadavg))"
for count in 10 10000; do
    library="$PWD/$build/album-library-$count"
    if [ ! -d "$library/Documents" ]; then
        rm -rf "$library"
        mkdir -p "$library"
        "$build/bench/album_benchmark" make "$library" "$count" "$photo"
    fi
    # Not pinned to one core: the pictures decode on a worker thread beside the frames.
    "$build/bench/album_benchmark" open "$library"
done
