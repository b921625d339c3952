#!/usr/bin/env bash
# scripts/build.sh [build-folder] [cmake options...]: configures and builds,
# with warnings as errors (later options may turn that off again).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DVELT_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
