#!/usr/bin/env bash
# Compiles the build configurations that the test suites do not run, with
# warnings as errors, so that no user's build fails on a warning:
#   release   Release (-O3) with Debian's hardening flags (dpkg-buildflags,
#             every hardening feature on), as a Debian package builds it
#   debug     Debug (-O0), without the tests: the sanitizer suite's build
#             compiles them in Debug already
# RelWithDebInfo is the plain suite's build and Debug with sanitizers the
# sanitizer suite's. Release builds everything (library, demos, examples,
# tests, benchmarks); nothing is run.
#   scripts/build_configs.sh [release|debug|all] [build-folder-prefix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
prefix=${2:-$root/build}
"$root/scripts/deps.sh"

# Tests are listed when they run, not after each link: nothing runs here.
common=(-DVELT_WERROR=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)

build_config() {
  local build=$1
  shift
  echo "-- $build: $*"
  local start=$SECONDS
  cmake -S "$root" -B "$build" -G Ninja --no-warn-unused-cli "${common[@]}" "$@" >/dev/null
  # Every file is tried (-k 0); on a failure the failing ones are compiled
  # again where the log shows them.
  cmake --build "$build" -j "$(nproc)" -- -k 0 >/dev/null || {
    cmake --build "$build" -j 1 -- -k 0
    exit 1
  }
  echo "-- $build built in $((SECONDS - start)) s"
}

if [ "$which" = all ] || [ "$which" = release ]; then
  # CMake reads no CPPFLAGS: the preprocessor flags go with the compiler's.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  build_config "$prefix-release" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS=$cppflags $(dpkg-buildflags --get CFLAGS)" \
    "-DCMAKE_CXX_FLAGS=$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  unset DEB_BUILD_MAINT_OPTIONS
fi
if [ "$which" = all ] || [ "$which" = debug ]; then
  build_config "$prefix-debug" -DCMAKE_BUILD_TYPE=Debug -DVELT_BUILD_TESTS=OFF
fi
