#!/usr/bin/env bash
# Builds velt and runs it: the sprite demo Pellion, in a desktop window where
# a display is there, otherwise on the in-memory display for a few hundred
# frames, writing what the screen shows to out/Pellion.png.
#   scripts/run.sh [Pellion|Torvane|Quillet] [demo options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/scripts/run_demo.sh" "$@"
