#!/usr/bin/env bash
# Sends 20 photos of 24 megapixels to a Flickr stand-in on 127.0.0.1 with `velarin send flickr`, and in
# the same run renders the same photos with `velarin export --size 1000x1000` one by one and posts the
# files with curl to the same server. Goal: the send takes at most as long as that sum, since the
# queues render the next photo while the last one is being posted. Prints photos per second and the
# peak memory of each process. Usage: bench/send.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELARIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target velarin >/dev/null
photo="$PWD/$(bench/photo-24mp.sh "$build")"
count=20

scratch=$(mktemp -d /tmp/velarin-send-XXXXXX)
server=
trap '[ -z "$server" ] || kill "$server"; rm -rf "$scratch"' EXIT
export VELARIN_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
velarin="$PWD/$build/app/velarin"
items=()
for ((i = 0; i < count; i++)); do
    ln -s "$photo" "$scratch/photo-$i.jpg"
    items+=("Item $i")
done
"$velarin" import "$scratch"/photo-*.jpg >/dev/null

# Flickr as far as a signed-in send uses it: the token is good, and every upload is read whole and
# taken. It counts the photos it received, so that a run that posted nothing cannot look fast.
cat >"$scratch/flickr.py" <<'PY'
import http.server, sys
received = 0
class Flickr(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def reply(self, body):
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.answer(b"")
    def do_POST(self):
        self.answer(self.rfile.read(int(self.headers.get("Content-Length", 0))))
    def answer(self, body):
        global received
        if not self.path.startswith("/services/upload"):
            return self.reply('<rsp stat="ok"><auth><token>bench-token</token><perms>delete</perms>'
                              '<user nsid="1@N01" username="bench" fullname="Bench" /></auth></rsp>')
        if b"\xff\xd8" in body:
            received += 1
        with open(sys.argv[2], "w") as counter:
            counter.write(str(received))
        self.reply('<rsp stat="ok"><photoid>%d</photoid></rsp>' % received)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Flickr)
with open(sys.argv[1], "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$scratch/flickr.py" "$scratch/port" "$scratch/received" &
server=$!
while [ ! -s "$scratch/port" ]; do sleep 0.05; done
base="http://127.0.0.1:$(cat "$scratch/port")"
"$velarin" config flickrAPIHost "$base" >/dev/null
"$velarin" config flickrWebHost "$base" >/dev/null
"$velarin" config flickrToken bench-token >/dev/null

# Wall time in seconds and peak memory in MB of one command, measured by GNU time's own format.
measure() {
    /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" >/dev/null
    read -r wall peak <"$scratch/time"
    echo "$wall $((peak / 1024))"
}

echo "== $count photos of 24 MP to Flickr on 127.0.0.1 (load average $(cut -d' ' -f1-3 /proc/loadavg))"
read -r sendWall sendPeak < <(measure "$velarin" send flickr "${items[@]}")
sent=$(cat "$scratch/received")
[ "$sent" -eq "$count" ] || { echo "the server received $sent photos of $count" >&2; exit 1; }

exportWall=0
exportPeak=0
for ((i = 0; i < count; i++)); do
    read -r wall peak < <(measure "$velarin" export "Item $i" "$scratch/out-$i.jpg" --size 1000x1000)
    exportWall=$(python3 -c "print($exportWall + $wall)")
    exportPeak=$((peak > exportPeak ? peak : exportPeak))
done
postStart=$(date +%s.%N)
for ((i = 0; i < count; i++)); do
    curl -sS -o /dev/null -F "photo=@$scratch/out-$i.jpg;type=image/jpeg" -F "title=photo-$i" "$base/services/upload/"
done
postWall=$(python3 -c "import time; print(round(time.time() - $postStart, 3))")
[ "$(cat "$scratch/received")" -eq $((2 * count)) ] || { echo "curl's posts did not all arrive" >&2; exit 1; }

python3 - "$count" "$sendWall" "$sendPeak" "$exportWall" "$exportPeak" "$postWall" <<'PY'
import sys
count = int(sys.argv[1])
send, send_peak, export, export_peak, post = float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
print(f"velarin send flickr:       {send:6.2f} s  {count / send:5.2f} photos/s  peak {send_peak} MB")
print(f"velarin export x {count}:      {export:6.2f} s  (peak {export_peak} MB per process)")
print(f"curl posts x {count}:          {post:6.2f} s")
print(f"send / (export + curl):    {send / (export + post):.2f} ({'met' if send <= export + post else 'missed'}: goal at most 1)")
PY
