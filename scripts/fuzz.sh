#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers, coverage) and fuzzes each for a bounded time, one after the
# other. Used by fuzz_short.sh (CI) and fuzz_long.sh (campaigns).
#
#   scripts/fuzz.sh --time SECONDS --work FOLDER [--keep] [target...]
#
# Targets: api load_jpeg load_png load_gif load_bmp; a target with "@plain"
# runs on the plain pixel loops instead of the vector ones (VELT_SIMD=off);
# a loader with "@large" lets pictures over a megapixel through, with a
# load memory budget of 64 MiB in force (VELT_FUZZ_LARGE=1,
# VELT_LOAD_MEMORY=64). Default: api api@plain, the four loaders and the
# four loaders @large. Each runs on
# FOLDER/corpus-<target>, seeded from fuzz/corpus/<target> (kept between
# runs with --keep). A crash, leak, timeout or out-of-memory input
# is written to FOLDER/artifacts/ and fails the run; turn it into
# fuzz/regressions/<target>/<name> and fix the fault. The last lines give
# the figures of each target and "N passed, N failed".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=30
work=""
keep=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ -n "$work" ] || { echo "fuzz.sh: --work FOLDER is needed" >&2; exit 2; }
[ ${#targets[@]} -gt 0 ] || targets=(api api@plain load_jpeg load_png load_gif load_bmp
  load_jpeg@large load_png@large load_gif@large load_bmp@large)
programs=()
for target in "${targets[@]}"; do
  programs+=("velt_fuzz_${target%@*}")
done

"$root/scripts/deps.sh"
build=${VELT_FUZZ_BUILD:-$root/build-fuzz}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELT_WERROR=ON -DVELT_FUZZ=ON -DVELT_BUILD_TESTS=OFF -DVELT_BUILD_BENCH=OFF \
  -DVELT_BUILD_DEMOS=OFF -DVELT_WITH_SDL=OFF >/dev/null
cmake --build "$build" -j 2 --target $(printf '%s\n' "${programs[@]}" | sort -u)

mkdir -p "$work/artifacts"
export VELT_DISPLAY=memory
# Out of memory is an answer the library gives (false, or the int 1), not
# a crash: let allocations that cannot be had return null.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

passed=0
failed=0
summary=()
for target in "${targets[@]}"; do
  name=${target%@*}
  simd=""
  large=""
  budget=""
  [ "$target" = "$name@plain" ] && simd=off
  [ "$target" = "$name@large" ] && large=1 && budget=64
  corpus="$work/corpus-${target/@/-}"
  [ "$keep" = 1 ] || rm -rf "$corpus"
  mkdir -p "$corpus"
  log="$work/${target/@/-}.log"
  echo "== fuzzing $target for ${seconds}s (log: $log)"
  status=0
  # A transition or a large picture may take a while under the sanitizers;
  # 25 s for one input is a hang.
  VELT_SIMD=$simd VELT_FUZZ_LARGE=$large VELT_LOAD_MEMORY=$budget "$build/fuzz/velt_fuzz_$name" "$corpus" "$root/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/${target/@/-}-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  files=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    summary+=("$target: ${runs:-?} runs, ${rate:-?}/s, corpus $files files, no finding")
  else
    failed=$((failed + 1))
    summary+=("$target: FINDING (exit $status) after ${runs:-?} runs; see $log and $work/artifacts/")
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -8 || true
  fi
done
echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
