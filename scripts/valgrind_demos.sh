#!/usr/bin/env bash
# Each demo under valgrind's memcheck on the in-memory display for a few
# hundred frames (FRAMES, default 300; Torvane on its virtual clock):
# no invalid read or write, no use of uninitialised memory in a decision,
# no definite or indirect leak. Fails on the first demo with an error.
#
#   scripts/valgrind_demos.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${FRAMES:-300}

"$root/scripts/deps.sh"
cmake --build "$build" -j 2 --target Pellion Torvane Quillet velt_demo_registries >/dev/null
export VELT_DISPLAY=memory VELT_DEVICE_ROOT=/ VELT_REGISTRY=$build/demos/registry
unset VELT_SCREEN VELT_ORIENTATION VELT_MODE
logs=$(mktemp -d /tmp/velt-valgrind-XXXXXX)

passed=0
failed=0
for demo in Pellion Torvane Quillet; do
  args=(--frames "$frames")
  case "$demo" in
    Torvane) args=(--frames "$((frames / 3))" --clock-step 50) ;;
    Quillet) args+=(--tap 20:60,300 --tap 120:200,300) ;;
  esac
  log="$logs/$demo.log"
  if valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
      --show-leak-kinds=definite,indirect --track-origins=yes --log-file="$log" \
      "$build/demos/$demo" "${args[@]}" --report-fps >"$logs/$demo.out" 2>&1; then
    passed=$((passed + 1))
    echo "$demo: clean ($(grep -h 'frames per second' "$logs/$demo.out" | sed 's/,.*//'); $(grep -h 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //; s/ (suppressed.*//'))"
  else
    failed=$((failed + 1))
    echo "$demo: memcheck found errors, see $log"
    grep -E "Invalid|uninitialised|definitely lost|indirectly lost|ERROR SUMMARY" "$log" | head -10
  fi
done
echo "valgrind: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
