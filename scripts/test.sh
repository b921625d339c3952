#!/usr/bin/env bash
# Runs every test: the pixel tests cross-built for 64-bit ARM under qemu,
# then the whole suite in a plain build and in a build with address and
# undefined-behaviour sanitizers (which also replays every fuzz corpus).
# Between them, each fuzz target runs for a short bounded time (30 s), and
# the other build configurations (Release with Debian's hardening flags,
# Debug) are compiled with warnings as errors, without running.
#   scripts/test.sh            all of these
#   scripts/test.sh arm64      the ARM pixel tests only
#   scripts/test.sh fuzz       the short fuzzing only
#   scripts/test.sh plain      the plain build only (with the load peaks)
#   scripts/test.sh loads      the peak memory and time of large loads only
#   scripts/test.sh device-vm  the device displays in a virtual machine only
#   scripts/test.sh sanitize   the sanitizer build only
#   scripts/test.sh docs       the API reference only
#   scripts/test.sh packages   the Debian packages only (installs and purges them)
#   scripts/test.sh configs    the other build configurations only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=$(nproc)

run_suite() {
  local build=$1
  shift
  "$root/scripts/build.sh" "$build" "$@"
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

if [ "$which" = all ] || [ "$which" = arm64 ]; then
  echo "== 64-bit ARM pixel tests under qemu"
  "$root/scripts/test_arm64.sh"
fi
if [ "$which" = all ] || [ "$which" = fuzz ]; then
  echo "== short fuzzing of every target"
  "$root/scripts/deps.sh"
  "$root/scripts/fuzz_short.sh"
fi
if [ "$which" = all ] || [ "$which" = docs ]; then
  echo "== API reference (doxygen, warnings as errors)"
  "$root/scripts/docs.sh"
fi
if [ "$which" = all ] || [ "$which" = configs ]; then
  echo "== Release (hardened) and Debug builds, warnings as errors"
  "$root/scripts/build_configs.sh" all
fi
if [ "$which" = all ] || [ "$which" = plain ]; then
  echo "== plain build"
  run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ "$which" = all ] || [ "$which" = plain ] || [ "$which" = loads ]; then
  echo "== peak memory and time of large loads"
  "$root/scripts/load_peaks.sh" "$root/build"
fi
if [ "$which" = all ] || [ "$which" = device-vm ]; then
  echo "== device displays and touch in a virtual machine"
  [ -x "$root/build/demos/Pellion" ] || "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  "$root/scripts/test_device_vm.sh" "$root/build"
fi
if [ "$which" = all ] || [ "$which" = sanitize ]; then
  echo "== address and undefined-behaviour sanitizers"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELT_SANITIZE=ON -DVELT_BUILD_BENCH=OFF
fi
if [ "$which" = all ] || [ "$which" = packages ]; then
  echo "== Debian packages: build, lintian, install, use, purge"
  "$root/scripts/package_deb.sh"
fi
