#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running velt need,
# when any of them is missing. Safe to run again. The 64-bit ARM cross build
# (scripts/test_arm64.sh) installs its own: g++-aarch64-linux-gnu, qemu-user,
# googletest (sources) and the arm64 builds of libpng, libjpeg, libgif and
# pixman.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libpixman-1-dev libsdl2-dev
  libdrm-dev libevdev-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core
  xvfb clang libclang-rt-14-dev valgrind time
  xdotool imagemagick python3-pil
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
