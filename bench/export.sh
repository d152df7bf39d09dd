#!/usr/bin/env bash
# Times `velarin export` of a photo with focus, contrast and a curve, at 1000 x 1000 and at full size,
# for a 24- and a 96-megapixel photo, against the same work done by libvips in one process, by the
# `vips` command (one process per step, as a shell script would chain them) and by ImageMagick. Each
# run is one process timed by /usr/bin/time (wall seconds and peak resident memory); the table shows
# the median time and the largest peak of each, and our ratios to the others. Usage: bench/export.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target render_benchmark velarin filter_definitions

# The photo render.sh draws, and four of it side by side: ImageMagick draws 96 megapixels only slowly,
# from the disk cache its resource policy sends it to.
if [ ! -f "$build/photo-24mp.jpg" ]; then
    echo "Drawing a 6000 x 4000 photo with fine detail (quality 92)..."
    /usr/bin/convert -seed 7 -size 6000x4000 plasma:fractal -quality 92 "$build/photo-24mp.jpg"
fi
if [ ! -f "$build/photo-96mp.jpg" ]; then
    echo "Tiling it two by two into a 12000 x 8000 photo (quality 92)..."
    vips replicate "$build/photo-24mp.jpg" "$build/photo-96mp.jpg[Q=92]" 2 2
fi
export VELARIN_RESOURCES="$PWD/$build/resources"
scratch=$(mktemp -d /tmp/velarin-export-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
"$build/bench/render_benchmark" --tone-table "$scratch/tones.pgm"

export VELARIN_HOME="$scratch/home"
for photo in "$build/photo-24mp.jpg" "$build/photo-96mp.jpg"; do
    "$build/app/velarin" import "$photo" >/dev/null
done
for item in 'Item 0' 'Item 1'; do
    "$build/app/velarin" set "$item" Focus.focus=1.5 Contrast.contrast=1.1 Curves.curves=0:0,0.5:0.6,1:1 >/dev/null
done

python3 - "$build" "$scratch" <<'PY'
import os, statistics, subprocess, sys
build, scratch = sys.argv[1:]
velarin, peer = f"{build}/app/velarin", f"{build}/bench/render_benchmark"
photos = {"24 MP": ("Item 0", f"{build}/photo-24mp.jpg"), "96 MP": ("Item 1", f"{build}/photo-96mp.jpg")}
out = lambda who: f"{scratch}/{who}.jpg"

def shell(*steps):
    return ["sh", "-c", " && ".join(steps)]

def commands(photo, full):
    item, path = photos[photo]
    v = lambda name: f"{scratch}/{name}.v"
    tones = f"{scratch}/tones.pgm"
    first = [] if full else [f"vips thumbnail {path} {v('small')} 1000 --height 1000"]
    source = path if full else v("small")
    magick_size = [] if full else ["-define", "jpeg:size=2000x1334"]
    magick_resize = [] if full else ["-resize", "1000x1000"]
    return {
        "velarin": [velarin, "export", item, out("velarin")] + (["--size", "full"] if full else []),
        "libvips in one process": [peer, "--vips-export", path, out("libvips")] + (["--full"] if full else []),
        "vips command": shell(*first, f"vips sharpen {source} {v('sharp')} --sigma 2",
                              f"vips maplut {v('sharp')} {v('toned')} {tones}",
                              f"vips jpegsave {v('toned')} {out('vips')} --Q 75"),
        "ImageMagick": ["/usr/bin/convert", *magick_size, path, *magick_resize, "-unsharp", "0x2",
                        "-level", "5%,95%,1.1", "-quality", "75", out("magick")],
    }

def run_once(command, timeout):
    measured = f"{scratch}/time"
    done = subprocess.run(["/usr/bin/time", "-o", measured, "-f", "%e %M", "timeout", "--kill-after=10",
                           str(timeout), *command], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"   failed ({done.returncode}): {' '.join(command)}: {done.stderr.strip()[-200:]}")
        return None
    wall, peak = open(measured).read().split()[-2:]
    return float(wall), int(peak) / 1024

rows = []
def compare(photo, full, runs, timeout):
    label = f"{photo} {'full size' if full else '1000 x 1000'}"
    results = {who: [] for who in commands(photo, full)}
    # Interleaved, so that a change in the machine's load falls on every program alike.
    for _ in range(runs):
        for who, command in commands(photo, full).items():
            results[who].append(run_once(command, timeout))
    medians = {}
    for who, measured in results.items():
        good = [m for m in measured if m]
        medians[who] = (statistics.median(m[0] for m in good), max(m[1] for m in good)) if good else None
    rows.append((label, runs, medians))

load = lambda: " ".join(f"{l:.2f}" for l in os.getloadavg())
print(f"== velarin export against libvips, vips and ImageMagick (load average before: {load()})")
compare("24 MP", False, 7, 300)
compare("96 MP", False, 5, 300)
compare("24 MP", True, 3, 900)
compare("96 MP", True, 2, 900)

peers = ("libvips in one process", "vips command", "ImageMagick")
print(f"{'export':24} {'runs':>4}  {'program':24} {'time s':>8} {'peak MB':>8}  {'velarin / it: time':>18} {'memory':>7}")
for label, runs, medians in rows:
    ours = medians.get("velarin")
    for who, measured in medians.items():
        if not measured:
            print(f"{label:24} {runs:>4}  {who:24} {'failed (see above)':>17}")
            continue
        wall, peak = measured
        ratio = (f"{ours[0] / wall:18.2f} {ours[1] / peak:7.2f}" if ours and who != "velarin" else "")
        print(f"{label:24} {runs:>4}  {who:24} {wall:8.3f} {peak:8.1f}  {ratio}")
full = {label: medians.get("velarin") for label, _, medians in rows if "full" in label}
if all(full.values()):
    small, large = full["24 MP full size"], full["96 MP full size"]
    print(f"velarin full size, 96 MP against 24 MP: time {large[0] / small[0]:.2f} x, peak memory "
          f"{large[1] / small[1]:.2f} x")
print(f"(load average after: {load()})")
PY
