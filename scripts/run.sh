#!/usr/bin/env bash
# Builds velt and runs it: the example program on the in-memory display,
# which writes what the screen shows to out/velt_hello.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p "$root/out"
"$root/build/examples/velt_hello" "$root/out/velt_hello.png"
