#!/usr/bin/env bash
# Builds a demo program and runs it from the build tree.
#
#   scripts/run_demo.sh [Pellion|Torvane|Quillet] [demo options...]
#
# Where a desktop display is there (or VELT_DISPLAY=sdl), the demo opens its
# window: Return is the action key that ends it, a click is a tap. Otherwise
# it runs on the in-memory display for a few hundred frames (a few cycles for
# Torvane, on a fast virtual clock; a few taps on the palette for Quillet) and
# writes what the screen shows at the end to out/<demo>.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=${1:-Pellion}
shift || true
case "$demo" in
  Pellion | Torvane | Quillet) ;;
  *) echo "usage: $0 [Pellion|Torvane|Quillet] [demo options...]" >&2; exit 2 ;;
esac
build=${VELT_BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DVELT_WERROR=ON >/dev/null
cmake --build "$build" -j 2 --target "$demo" velt_demo_registries >/dev/null

# The build tree's registry names the source tree's demos folder; the larger
# screen gets the pictures made for it.
registry=$build/demos/registry
case "${VELT_SCREEN:-240x320}" in
  240x320 | 320x240) ;;
  *) registry=$build/demos/registry-vga ;;
esac
export VELT_REGISTRY=$registry VELT_DEVICE_ROOT=/

desktop=no
if [ "${VELT_DISPLAY:-}" = sdl ]; then
  desktop=yes
elif [ -z "${VELT_DISPLAY:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  desktop=yes
fi

if [ "$desktop" = yes ]; then
  exec "$build/demos/$demo" "$@"
fi

mkdir -p "$root/out"
case "$demo" in
  Pellion) run=(--frames 300) ;;
  Torvane) run=(--frames 4 --clock-step 10) ;;
  Quillet) run=(--tap 2:150,230 --frames 3) ;;
esac
"$build/demos/$demo" --display memory "${run[@]}" --screenshot "$root/out/$demo.png" --report-fps "$@"
echo "wrote out/$demo.png"
