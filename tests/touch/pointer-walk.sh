#!/usr/bin/env bash
# Runs a program's window on the X display and drives it with real pointer events (XTest, through
# xdotool), as a mouse would, then asks it to quit as the desktop does (SIGTERM) and returns its status.
# Coordinates are the screen's landscape points; they may lie outside the window.
#   pointer-walk.sh PROGRAM STEP...
#   steps: click X Y | press X Y | glide X Y (in small moves) | release | sleep SECONDS
set -euo pipefail
program=$1
shift

"$program" &
pid=$!
window=$(timeout 60 xdotool search --sync --name "Velarin touch" | head -n 1)
# The first frame follows the window's mapping; let the home screen settle.
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 480))
pointerX=0
pointerY=0

moveTo() {
    pointerX=$1
    pointerY=$2
    xdotool mousemove --sync $((X + $1 * scale)) $((Y + $2 * scale))
}

glideTo() {
    local fromX=$pointerX fromY=$pointerY steps=12
    for ((step = 1; step <= steps; step++)); do
        moveTo $((fromX + ($1 - fromX) * step / steps)) $((fromY + ($2 - fromY) * step / steps))
        sleep 0.05
    done
}

while [ $# -gt 0 ]; do
    case $1 in
    click) moveTo "$2" "$3"; xdotool click 1; shift 3 ;;
    press) moveTo "$2" "$3"; xdotool mousedown 1; shift 3 ;;
    glide) glideTo "$2" "$3"; shift 3 ;;
    release) xdotool mouseup 1; shift ;;
    sleep) sleep "$2"; shift 2 ;;
    *) echo "pointer-walk: unknown step '$1'" >&2; kill "$pid"; exit 64 ;;
    esac
done

kill -TERM "$pid"
wait "$pid"
