#!/usr/bin/env bash
# check_sdl_window.sh <Pellion> <Quillet> <registry> <scratch folder>
# The demos in their SDL2 window under a virtual X server: Pellion's window
# opens and shows frames (its screenshot is not one flat colour); Quillet
# takes a mouse click as a tap at that screen position, so its window shows
# what the in-memory run with the same tap shows; and the action key typed
# into either window ends it with 0. Exit 77 (skipped) when the virtual X
# server or the tools are missing.
set -euo pipefail
pellion=$1
quillet=$2
registry=$3
scratch=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in xvfb-run xdotool import identify compare convert; do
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
"$root/scripts/screenshot_sdl.sh" "$pellion" "$scratch/pellion-sdl.png"

# A window of the screen's shape (240 x 320 at a whole zoom) showing a picture.
read -r width height deviation < <(identify -format "%w %h %[fx:standard_deviation]\n" "$scratch/pellion-sdl.png")
echo "screenshot ${width}x${height}, deviation $deviation"
if [ $((width * 320)) -ne $((height * 240)) ]; then
  echo "the window is ${width}x${height}, not the screen's shape" >&2
  exit 1
fi
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || { echo "the window shows one flat colour" >&2; exit 1; }

# A click on the palette's blue at zoom 2: the window then shows, pixel for
# pixel, what a tap at (150, 230) shows on the in-memory display.
VELT_SCALE=2 VELT_CLICK=301,461 "$root/scripts/screenshot_sdl.sh" "$quillet" "$scratch/quillet-sdl.png"
VELT_DISPLAY=memory "$quillet" --tap 2:150,230 --frames 3 --screenshot "$scratch/quillet-memory.png"
convert "$scratch/quillet-sdl.png" -sample 50% "$scratch/quillet-sdl-1x.png"
# The desktop may widen 5- and 6-bit channels differently from the PNG
# writer, by a few levels at most.
differing=$(compare -metric AE -fuzz 3% "$scratch/quillet-sdl-1x.png" "$scratch/quillet-memory.png" null: 2>&1 || true)
echo "Quillet: $differing pixels differ between the window and the in-memory run"
if [ "$differing" != 0 ]; then
  echo "the click did not act as the tap" >&2
  exit 1
fi
