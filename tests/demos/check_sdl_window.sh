#!/usr/bin/env bash
# check_sdl_window.sh <Pellion> <registry> <scratch folder>
# Pellion in its SDL2 window under a virtual X server: the window opens and
# shows frames (its screenshot is not one flat colour), and the action key
# typed into it ends the program with 0. Exit 77 (skipped) when the virtual
# X server or the tools are missing.
set -euo pipefail
program=$1
registry=$2
scratch=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in xvfb-run xdotool import identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
rm -rf "$scratch"
mkdir -p "$scratch"
unset DISPLAY VELT_SCREEN VELT_ORIENTATION VELT_MODE VELT_SCALE
export VELT_REGISTRY=$registry VELT_DEVICE_ROOT=/
# The desktop's own libraries (D-Bus, the X11 and GL drivers that SDL loads)
# keep allocations until the process ends; the program's own memory is
# checked for leaks by the in-memory runs.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$root/scripts/screenshot_sdl.sh" "$program" "$scratch/pellion-sdl.png"

# A window of the screen's shape (240 x 320 at a whole zoom) showing a picture.
read -r width height deviation < <(identify -format "%w %h %[fx:standard_deviation]\n" "$scratch/pellion-sdl.png")
echo "screenshot ${width}x${height}, deviation $deviation"
if [ $((width * 320)) -ne $((height * 240)) ]; then
  echo "the window is ${width}x${height}, not the screen's shape" >&2
  exit 1
fi
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || { echo "the window shows one flat colour" >&2; exit 1; }
