#!/usr/bin/env bash
# Times the web plumbing: reading a 1 MB XML reply into the tree and querying it, against expat alone;
# posting a 5 MB photo form to a server on 127.0.0.1 with cURLPost, against /usr/bin/curl posting the
# same form to the same server in the same run, with the peak memory of one posting process of each.
# Usage: bench/net.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target net_benchmark

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Repetitions interleaved at random, so that a change in the machine's load falls on every run alike.
"$build/bench/net_benchmark" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$build/net.json" \
    --benchmark_out_format=json >/dev/null
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$build/net.json" <<'PY'
import json, sys
runs = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("error_occurred"):
        sys.exit(f"{run['run_name']}: {run['error_message']}")
    if run.get("aggregate_name") == "median":
        runs[run["run_name"].split("/min_time")[0].removesuffix("/real_time")] = run
ms = lambda name: runs[name]["real_time"]
mbps = lambda name: runs[name]["bytes_per_second"] / 1e6

print("== XML reply (median of 5)")
print(f"parse + 6 queries: {ms('xmlParseAndQuery'):.2f} ms, {mbps('xmlParseAndQuery'):.0f} MB/s")
print(f"   queries alone:  {ms('xmlQuery'):.2f} ms")
print(f"expat alone:       {ms('expatOnly'):.2f} ms, {mbps('expatOnly'):.0f} MB/s   "
      f"ratio tree / expat: {ms('xmlParseAndQuery') / ms('expatOnly'):.2f}")

print("== 5 MB photo form to 127.0.0.1 (median of 5)")
rows = (("postProcess/velarin", "cURLPost, whole process"), ("postProcess/curl", "/usr/bin/curl -F, whole process"),
        ("postInProcess/cURLPost", "cURLPost in process"), ("postInProcess/libcurl", "bare libcurl in process"))
for name, label in rows:
    print(f"{label:33} {ms(name):7.1f} ms  {mbps(name):6.0f} MB/s")
ratio = ms("postProcess/velarin") / ms("postProcess/curl")
print(f"process / process, velarin / curl: {ratio:.2f} ({'within' if ratio <= 1.10 else 'outside'} the 10 % goal)")
print(f"in process, cURLPost / bare libcurl: {ms('postInProcess/cURLPost') / ms('postInProcess/libcurl'):.2f}")
print(f"cURLPost in process / curl process: {ms('postInProcess/cURLPost') / ms('postProcess/curl'):.2f}")
PY


echo
echo "== One post per process, each run from a fresh Python process (load average $(cut -d' ' -f1-3 /proc/loadavg))"
scratch=$(mktemp -d /tmp/velarin-net-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
python3 - "$build/bench/net_benchmark" "$scratch" <<'PY'
import json, statistics, subprocess, sys
server = subprocess.Popen([sys.argv[1], "--serve", sys.argv[2]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True)
commands = json.loads(server.stdout.readline())
# The peak of a child is at least the memory of the process that started it, so each run starts from a
# small Python process of its own. The time-out is timeout(1)'s: Python's own polls the child in steps
# of up to 50 ms, which would round the times.
measure = """
import json, resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(["timeout", "120", *sys.argv[1:]], check=True)
wall = time.perf_counter() - start
print(json.dumps({"wall": wall, "peak": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}))
"""
runs, results = 15, {who: [] for who in commands}
for _ in range(runs):
    for who, command in commands.items():
        done = subprocess.run([sys.executable, "-c", measure, *command], check=True, capture_output=True, text=True)
        results[who].append(json.loads(done.stdout))
server.stdin.close()
whole = int(server.stdout.readline())
server.wait()
if whole != runs * len(commands):
    sys.exit(f"the server received {whole} whole forms of {runs * len(commands)}")
wall = {who: statistics.median(m["wall"] for m in measured) for who, measured in results.items()}
for who, measured in results.items():
    print(f"{who:8} {wall[who] * 1000:6.1f} ms (median of {runs})   peak {max(m['peak'] for m in measured) / 1024:5.1f} MB")
print(f"velarin / curl: {wall['velarin'] / wall['curl']:.2f}")
PY
