#!/usr/bin/env bash
# Runs velt beside pixman, SDL2 and memcpy (bench/compare_bench.cpp) with
# repetitions, in one run so that the ratios are taken on one machine state,
# and prints the medians and the ratios table; the full output is kept in
# out/bench_compare.txt. On a shared machine the figures move from run to
# run: compare ratios, and repeat the script to see their spread.
#   scripts/bench_compare.sh [repetitions] [extra benchmark options...]
#   VELT_SIMD=off scripts/bench_compare.sh     the plain loops
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELT_BENCH_BUILD:-$root/build-bench}
repetitions=${1:-5}
shift || true
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELT_WERROR=ON -DVELT_BUILD_DEMOS=OFF >/dev/null
cmake --build "$build" -j2 --target velt_compare_bench
mkdir -p "$root/out"
"$build/bench/velt_compare_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_color=false "$@" |
  tee "$root/out/bench_compare.txt" | sed -n '/beside pixman, SDL2 and memcpy/,$p'
