#!/usr/bin/env bash
# Times rendering an edited photo. In process: one pipeline pass with every filter on, after a tone change
# and after a neighbourhood change, at 240 x 256 and 1000 x 1000, against one memcpy of the pass's
# 16-bit working buffer. As whole processes: `velarin export` of a 24-megapixel photo with focus,
# contrast and a curve, at 1000 x 1000 and at full size, against ImageMagick and libvips doing the same
# work, with the peak memory of each. Usage: bench/render.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target render_benchmark velarin filter_definitions

photo=$(bench/photo-24mp.sh "$build")
export VELARIN_RESOURCES="$PWD/$build/resources"
scratch=$(mktemp -d /tmp/velarin-render-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

echo "== One render pass, every filter on (load average $(cut -d' ' -f1-3 /proc/loadavg))"
# Repetitions interleaved at random, so that a change in the machine's load falls on every run alike.
"$build/bench/render_benchmark" "$photo" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$build/render.json" \
    --benchmark_out_format=json >/dev/null
python3 - "$build/render.json" <<'PY'
import json, sys
runs = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("error_occurred"):
        sys.exit(f"{run['run_name']}: {run['error_message']}")
    if run.get("aggregate_name") == "median":
        kind, size = run["run_name"].split("/")[:2]
        runs.setdefault(size, {})[kind] = run["real_time"]
for size, times in runs.items():
    width, height = map(int, size.split("x"))
    copy = times["memcpy16"]
    print(f"{size} ({width * height * 8 / 1e6:.1f} MB working buffer): memcpy {copy:.3f} ms")
    for kind, label in (("tonePass", "after a tone change"), ("neighbourhoodPass", "after a neighbourhood change")):
        print(f"   pass {label}: {times[kind]:.3f} ms = {times[kind] / copy:.1f} x memcpy")
PY

echo
echo "== Export of a 24-megapixel photo with focus, contrast and a curve, one process each"
home="$scratch/home"
VELARIN_HOME="$home" "$build/app/velarin" import "$photo" >/dev/null 2>&1
VELARIN_HOME="$home" "$build/app/velarin" set 'Item 0' Focus.focus=1.5 Contrast.contrast=1.1 \
    Curves.curves=0:0,0.5:0.6,1:1 >/dev/null 2>&1
VELARIN_HOME="$home" python3 - "$build" "$photo" "$scratch" <<'PY'
import json, os, statistics, subprocess, sys
build, photo, scratch = sys.argv[1:]
velarin, vips = f"{build}/app/velarin", f"{build}/bench/render_benchmark"

def commands(full):
    out = lambda who: f"{scratch}/{who}.jpg"
    magick_size = [] if full else ["-define", "jpeg:size=2000x1334"]
    magick_resize = [] if full else ["-resize", "1000x1000"]
    # Each command with the file it writes.
    return {
        "velarin": ([velarin, "export", "Item 0", out("velarin")] + (["--size", "full"] if full else []),
                    out("velarin")),
        "ImageMagick": (["/usr/bin/convert", *magick_size, photo, *magick_resize, "-unsharp", "0x2",
                         "-level", "5%,95%,1.1", "-quality", "75", out("magick")], out("magick")),
        "libvips": ([vips, "--vips-export", photo, out("vips")] + (["--full"] if full else []), out("vips")),
    }

# Each run in a Python process of its own: the peak of its children is the peak of that one export. The
# time-out is timeout(1)'s: Python's own polls the child in steps of up to 50 ms, which would round the
# times.
measure = """
import json, resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(["timeout", "--kill-after=10", *sys.argv[1:]], check=True, stdout=subprocess.DEVNULL)
wall = time.perf_counter() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(json.dumps({"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss}))
"""

def run_once(command, output, timeout):
    if os.path.exists(output):
        os.remove(output)
    done = subprocess.run([sys.executable, "-c", measure, str(timeout), *command], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(output) or not os.path.getsize(output):
        reason = done.stderr.strip().splitlines()[-1:] or ["no output"]
        print(f"   failed: {' '.join(command)}: {reason[0]}")
        return None
    return json.loads(done.stdout)

def compare(label, full, runs, timeout):
    print(f"-- {label}: {runs} runs each, interleaved, time-out {timeout} s "
          f"(load average {' '.join(f'{l:.2f}' for l in os.getloadavg())})")
    results = {who: [] for who in commands(full)}
    for _ in range(runs):
        for who, (command, output) in commands(full).items():
            results[who].append(run_once(command, output, timeout))
    medians = {}
    for who, measured in results.items():
        good = [m for m in measured if m]
        if len(good) < len(measured):
            print(f"   {who}: {len(measured) - len(good)} of {len(measured)} runs failed or timed out")
        if not good:
            continue
        medians[who] = {key: statistics.median(m[key] for m in good) for key in ("wall", "cpu")}
        peak = max(m["peak"] for m in good) / 1024
        print(f"   {who:12} {medians[who]['wall'] * 1000:8.0f} ms wall {medians[who]['cpu'] * 1000:8.0f} ms cpu "
              f"   peak {peak:7.1f} MB")
    if "velarin" in medians:
        for peer in ("ImageMagick", "libvips"):
            if peer in medians:
                ours, theirs = medians["velarin"], medians[peer]
                print(f"   velarin / {peer}: wall {ours['wall'] / theirs['wall']:.2f}, "
                      f"cpu {ours['cpu'] / theirs['cpu']:.2f}")

compare("1000 x 1000", False, 7, 300)
compare("full size (6000 x 4000)", True, 3, 900)
PY
