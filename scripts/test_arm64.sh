#!/usr/bin/env bash
# Cross-builds the pixel code and its tests for 64-bit ARM with Debian's
# cross compiler and runs them under qemu-user, so that the NEON loops are
# run and compared with the plain ones, not only compiled. Each test program
# runs twice: with the loops the processor would choose (NEON) and with
# VELT_SIMD=off. Installs what it needs (as root, or through sudo).
#   scripts/test_arm64.sh [build folder]     default: build-arm64
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-arm64}
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# Host tools, and the libraries the library links against in their arm64
# form from the multiarch tree. GoogleTest is built from the sources Debian
# ships, so that no arm64 copy of it is needed.
host_packages=(g++-aarch64-linux-gnu qemu-user googletest cmake ninja-build pkg-config)
target_packages=(libpng-dev:arm64 libjpeg62-turbo-dev:arm64 libgif-dev:arm64 libpixman-1-dev:arm64)
missing=()
for p in "${host_packages[@]}" "${target_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo_cmd dpkg --add-architecture arm64
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELT_WERROR=ON \
  -DVELT_BUILD_DEMOS=OFF -DVELT_BUILD_BENCH=OFF -DVELT_WITH_SDL=OFF \
  -DVELT_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST

# The pixel code: colour arithmetic, drawing, fills and grabs, presenting,
# and the fast loops against the plain ones.
programs=(vector_loops/velt_vector_loop_tests draw/velt_draw_tests fill/velt_fill_tests foundation/velt_foundation_tests)
targets=()
for p in "${programs[@]}"; do targets+=("$(basename "$p")"); done
cmake --build "$build" -j2 --target "${targets[@]}"

# qemu-aarch64 (7.2) on these machines never returns from creating a thread,
# so the one test that starts a thread runs in the native suites only; a
# run that hangs all the same is ended after ten minutes and counts as failed.
skip='-LastError.EachThreadHasItsOwn'
failed=0
for p in "${programs[@]}"; do
  for simd in "" off; do
    echo "== $(basename "$p") under qemu-aarch64${simd:+ with VELT_SIMD=$simd}"
    if ! env VELT_DISPLAY=memory VELT_SOURCE_DIR="$root" ${simd:+VELT_SIMD=$simd} \
        timeout 600 qemu-aarch64 -L /usr/aarch64-linux-gnu "$build/tests/$p" --gtest_brief=1 \
          --gtest_filter="$skip"; then
      failed=$((failed + 1))
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  echo "$failed test runs failed"
  exit 1
fi
echo "all arm64 test runs passed"
