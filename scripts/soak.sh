#!/usr/bin/env bash
# Soak run of the three demos on the in-memory display: each runs FRAMES
# frames (default 100,000) and the peak memory (VmHWM, as /usr/bin/time
# reports it) of that run is set beside the peak of a short run of the
# same demo (the peak at the start). Memory is flat when the long run's
# peak is no more than TOLERANCE_KB (default 1024) above the short one's.
#
#   scripts/soak.sh [build folder]
#
# Torvane draws two 700 ms rotations and two 500 ms waits per frame on the
# millisecond clock, so it runs on its virtual clock (--clock-step, default
# TORVANE_CLOCK_STEP=50 ms per read: about 15 drawn rotation frames per
# turn). Quillet is tapped on its palette every tenth of the run, so that
# the filters and the reloading of its pictures run too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${FRAMES:-100000}
short=${SHORT_FRAMES:-1000}
step=${TORVANE_CLOCK_STEP:-50}
tolerance=${TOLERANCE_KB:-1024}

cmake --build "$build" -j 2 --target Pellion Torvane Quillet velt_demo_registries >/dev/null
export VELT_DISPLAY=memory VELT_DEVICE_ROOT=/ VELT_REGISTRY=$build/demos/registry
unset VELT_SCREEN VELT_ORIENTATION VELT_MODE

taps() {
  local count=$1 i
  for i in 1 2 3 4 5 6 7 8 9; do
    printf -- '--tap %d:%d,%d ' $((count * i / 10)) $((40 + 20 * i)) 300
  done
}

# Runs a demo; prints "<peak KB> <report line>".
run() {
  local demo=$1 count=$2
  shift 2
  local out
  out=$(/usr/bin/time -f 'peak %M' "$build/demos/$demo" --frames "$count" --report-fps "$@" 2>&1)
  local peak report
  peak=$(sed -n 's/^peak //p' <<<"$out" | tail -1)
  report=$(grep 'frames per second' <<<"$out" | tail -1)
  echo "$peak $report"
}

failed=0
for demo in Pellion Torvane Quillet; do
  extra=()
  if [ "$demo" = Torvane ]; then
    extra=(--clock-step "$step")
  fi
  startArgs=("${extra[@]}")
  endArgs=("${extra[@]}")
  if [ "$demo" = Quillet ]; then
    read -r -a startArgs <<<"$(taps "$short")"
    read -r -a endArgs <<<"$(taps "$frames")"
  fi
  read -r startPeak _ <<<"$(run "$demo" "$short" "${startArgs[@]}")"
  read -r endPeak endReport <<<"$(run "$demo" "$frames" "${endArgs[@]}")"
  growth=$((endPeak - startPeak))
  verdict="flat"
  if [ "$growth" -gt "$tolerance" ]; then
    verdict="GROWS"
    failed=1
  fi
  echo "$endReport; peak memory ${startPeak} KB after $short frames, ${endPeak} KB after $frames ($verdict, ${growth} KB)"
done
[ "$failed" -eq 0 ]
