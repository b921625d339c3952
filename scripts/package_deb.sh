#!/usr/bin/env bash
# Builds the Debian packages libvelt0, libvelt-dev and velt-demos
# (cpack -G DEB), checks them with lintian (no errors allowed), installs them
# with dpkg, builds tests/install/consumer against the installed package (CMake
# package and pkg-config), runs the installed demos headless on the
# in-memory display, and purges the packages again, so the machine is left as
# it was. Installs what it needs (lintian, dpkg-dev, file) as deps.sh does.
#   scripts/package_deb.sh [build-folder]     default build-deb; the .deb files stay there
# Refuses to run while any of the three packages is installed already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
packages=(velt-demos libvelt-dev libvelt0)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

"$root/scripts/deps.sh"
missing=()
for p in lintian dpkg-dev file desktop-file-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then
    echo "package_deb: $p is installed on this machine; remove it first (dpkg -P $p)" >&2
    exit 1
  fi
done

echo "== building the packages"
# Debian's own compiler and linker flags (optimisation, hardening), as a
# package build of Debian's would use them.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELT_BUILD_TESTS=OFF -DVELT_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DVELT_INSTALL_REGISTRY=OFF -DVELT_INSTALL_SYSTEM_REGISTRY=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=()
for p in libvelt0 libvelt-dev velt-demos; do
  deb=$(ls "$build"/${p}_*.deb)
  debs+=("$deb")
  echo "-- $(basename "$deb")"
  dpkg-deb --field "$deb" Depends | sed 's/^/   Depends: /'
done

echo "== lintian"
lintian --fail-on error --display-info "${debs[@]}"

echo "== installing with dpkg"
scratch=$(mktemp -d)
purge() {
  $sudo_cmd dpkg -P "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap purge EXIT
$sudo_cmd dpkg -i "${debs[@]}"
desktop-file-validate /usr/share/applications/velt-*.desktop

echo "== building tests/install/consumer against the installed package"
cmake -S "$root/tests/install/consumer" -B "$scratch/consumer" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer"
c++ -std=c++20 "$root/tests/install/consumer/main.cpp" -o "$scratch/consumer-pc" $(pkg-config --cflags --libs velt)
"$scratch/consumer-pc"

echo "== running the installed demos headless"
# A user of their own with an empty registry: the pictures are found through
# the system-wide defaults that velt-demos installs.
export VELT_DISPLAY=memory VELT_REGISTRY=$scratch/registry
unset VELT_SYSTEM_REGISTRY VELT_DEVICE_ROOT VELT_SCREEN VELT_ORIENTATION VELT_MODE
Pellion --frames 300 --screenshot "$scratch/pellion.png"
compare -metric AE "$scratch/pellion.png" "$root/docs/images/pellion.png" null: 2>"$scratch/compare.txt" || {
  echo "package_deb: the installed Pellion does not draw the reference frame ($(cat "$scratch/compare.txt") pixels differ)" >&2
  exit 1
}
echo "Pellion: the reference frame, pixel for pixel"
velt_transitions --strip "$scratch/strips" --key 8:0x86
cmp "$scratch/strips/transitions-rotate-x-90.png" "$root/docs/images/transitions-rotate-x-90.png" >/dev/null ||
  compare -metric AE "$scratch/strips/transitions-rotate-x-90.png" "$root/docs/images/transitions-rotate-x-90.png" null:
echo "velt_transitions: the reference strip"
test ! -e "$scratch/registry" || { echo "package_deb: running a demo wrote the user's registry" >&2; exit 1; }

echo "== removing the packages"
trap - EXIT
$sudo_cmd dpkg -P "${packages[@]}"
rm -rf "$scratch"
for path in /etc/velt /usr/share/velt /usr/include/velt /usr/bin/Pellion; do
  if [ -e "$path" ]; then
    echo "package_deb: $path is still there after the purge" >&2
    exit 1
  fi
done
echo "package_deb: built, checked, installed, used and removed libvelt0, libvelt-dev and velt-demos"
