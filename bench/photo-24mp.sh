#!/usr/bin/env bash
# Prints the path of the 24-megapixel photo with fine detail that the benchmarks share, drawing it into
# the build folder the first time. Usage: photo=$(bench/photo-24mp.sh BUILD_FOLDER)
set -euo pipefail
photo="$1/photo-24mp.jpg"
if [ ! -f "$photo" ]; then
    echo "Drawing a 6000 x 4000 photo with fine detail (quality 92)..." >&2
    /usr/bin/convert -seed 7 -size 6000x4000 plasma:fractal -quality 92 "$photo"
fi
echo "$photo"
