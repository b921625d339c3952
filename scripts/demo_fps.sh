#!/usr/bin/env bash
# Frames per second of Pellion on the in-memory display at 240 x 320 and
# 480 x 640 (each with its own set of pictures), counted over a run of
# FRAMES frames (default 2000).
#
#   scripts/demo_fps.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${FRAMES:-2000}
cmake --build "$build" -j 2 --target Pellion velt_demo_registries >/dev/null
export VELT_DISPLAY=memory VELT_DEVICE_ROOT=/
unset VELT_SCREEN VELT_ORIENTATION VELT_MODE
VELT_REGISTRY=$build/demos/registry "$build/demos/Pellion" --screen 240x320 --frames "$frames" --report-fps
VELT_REGISTRY=$build/demos/registry-vga "$build/demos/Pellion" --screen 480x640 --frames "$frames" --report-fps
