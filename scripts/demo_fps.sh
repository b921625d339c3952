#!/usr/bin/env bash
# Frames per second of Pellion, the sprite demo:
#  - on the in-memory display at 240 x 320 and 480 x 640 (each with its own
#    set of pictures): RUNS runs (default 5) of FRAMES frames (default
#    10000) each, every run's figure and their median. Nothing paces these
#    frames: they show what drawing a frame costs.
#  - in the desktop window under a virtual X server (when xvfb-run is there
#    and DESKTOP is not 0): one run of 600 frames, which the window paces to
#    its refresh rate (60 Hz under Xvfb), so the figure should be close to 60.
# Frames are counted from the end of the first to the end of the last, so
# start-up and loading are left out. On a machine shared with other work the
# figures vary from run to run; the median of several runs is the one to
# quote, with the machine's load (printed first).
#
#   scripts/demo_fps.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${FRAMES:-10000}
runs=${RUNS:-5}
cmake --build "$build" -j 2 --target Pellion velt_demo_registries >/dev/null
export VELT_DEVICE_ROOT=/
unset VELT_SCREEN VELT_ORIENTATION VELT_MODE VELT_SCALE

echo "$(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"

# measure <registry> <screen>
measure() {
  local figures=() line fps
  for _ in $(seq "$runs"); do
    line=$(VELT_DISPLAY=memory VELT_REGISTRY=$build/demos/$1 "$build/demos/Pellion" --screen "$2" --frames "$frames" --report-fps)
    fps=$(sed -n 's/.*, \([0-9.]*\) frames per second$/\1/p' <<<"$line")
    figures+=("$fps")
  done
  local median
  median=$(printf '%s\n' "${figures[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "Pellion, in-memory display, $2, $frames frames: median $median frames per second (runs: ${figures[*]})"
}
measure registry 240x320
measure registry-vga 480x640

if [ "${DESKTOP:-1}" != 0 ] && command -v xvfb-run >/dev/null; then
  line=$(VELT_DISPLAY=sdl VELT_REGISTRY=$build/demos/registry xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/demos/Pellion" --screen 240x320 --frames 600 --report-fps)
  echo "Pellion, desktop window under Xvfb (paced to 60 Hz), 240x320, 600 frames: ${line##*, }"
fi
