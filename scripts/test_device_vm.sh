#!/usr/bin/env bash
# End-to-end test of the device displays and touch input in a virtual
# machine: Debian's stock kernel under qemu (software emulation), with the
# emulated graphics card's DRM driver (bochs), a 16-bit framebuffer (vfb) and
# the emulator's tablet as the touch panel. Pellion runs on DRM and on the
# framebuffer, Quillet on DRM with a tap; what reached the screen is compared
# pixel for pixel with the in-memory display's picture of the same run. Last,
# Pellion is ended with SIGTERM and the console must be back on the screen.
#
#   scripts/test_device_vm.sh [BUILD_DIR]      (default: build; demos built)
#
# Installs what it needs (qemu-system-x86, busybox-static), fetches the kernel
# package with apt-get download into a temporary folder and removes it all
# at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
started=$(date +%s)
for program in Pellion Quillet velt_demo_folder; do
  [ -x "$build/demos/$program" ] || { echo "test_device_vm: $build/demos/$program is not built" >&2; exit 1; }
done

packages=(qemu-system-x86 busybox-static python3-pil)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

work=$(mktemp -d /tmp/velt-device-vm.XXXXXX)
chmod 755 "$work"
[ -n "${VELT_VM_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# --- The kernel: the package the current linux-image-amd64 depends on.
kernel_package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
[ -n "$kernel_package" ] || { echo "test_device_vm: no kernel package found for linux-image-amd64" >&2; exit 1; }
(cd "$work" && apt-get download -q "$kernel_package" >/dev/null 2>&1) ||
  (cd "$work" && apt-get update -qq && apt-get download -q "$kernel_package" >/dev/null 2>&1)
dpkg-deb -x "$work"/"$kernel_package"_*.deb "$work/kernel"
version=$(ls "$work/kernel/lib/modules")
modules="$work/kernel/lib/modules/$version"
busybox depmod -b "$work/kernel" "$version"

# --- The initramfs.
rootfs="$work/rootfs"
mkdir -p "$rootfs"/{bin,dev,proc,sys,tmp,velt,modules,lib/x86_64-linux-gnu,lib64}
cp /bin/busybox "$rootfs/bin/busybox"

# Modules and what they need, dependencies first.
declare -A loaded=()
order=()
add_module() {
  local path=$1 line dep
  [ -n "${loaded[$path]:-}" ] && return
  loaded[$path]=1
  line=$(grep "^$path:" "$modules/modules.dep" || true)
  for dep in ${line#*:}; do add_module "$dep"; done
  order+=("$path")
}
for name in bochs vfb uinput evdev virtio_pci virtio_input virtio_blk; do
  add_module "$(grep -E "/$name\.ko(\.[a-z]+)?:" "$modules/modules.dep" | cut -d: -f1)"
done
: > "$rootfs/modules/order"
for path in "${order[@]}"; do
  cp "$modules/$path" "$rootfs/modules/"
  echo "$(basename "$path")" >> "$rootfs/modules/order"
done

# The demos, the libraries they load, their pictures and a registry naming
# their folder.
cp "$build/demos/Pellion" "$build/demos/Quillet" "$rootfs/velt/"
cp -r "$root/demos/Resources" "$rootfs/velt/"
"$build/demos/velt_demo_folder" --registry "$rootfs/velt/registry" --system '\velt\' >/dev/null
for program in Pellion Quillet; do
  ldd "$build/demos/$program" | awk '/=> \// {print $3} /^\t\/lib64/ {print $1}'
done | sort -u | while read -r library; do
  case "$library" in
    */ld-linux-x86-64.so.2) cp -L "$library" "$rootfs/lib64/" ;;
    *) cp -L "$library" "$rootfs/lib/x86_64-linux-gnu/" ;;
  esac
done

# Without their debugging sections: a smaller initramfs unpacks faster in
# the emulated machine.
find "$rootfs/velt" "$rootfs/lib" "$rootfs/lib64" -type f \( -name '*.so*' -o -perm -u+x \) \
  -exec strip --strip-unneeded {} + 2>/dev/null || true

cat > "$rootfs/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in $(cat /modules/order); do
  case $m in
    vfb.ko) insmod /modules/$m vfb_enable=1 videomemorysize=4194304 ;;
    *) insmod /modules/$m ;;
  esac
done
for i in $(seq 50); do [ -e /dev/dri/card0 ] && [ -e /dev/fb1 ] && [ -e /dev/vda ] && break; sleep 0.1; done
export LD_LIBRARY_PATH=/lib/x86_64-linux-gnu VELT_REGISTRY=/velt/registry VELT_SCREEN=240x320
cd /velt
# Wait until the screenshot of a run is written, then say so.
announce() {
  while [ ! -s "$2" ] && kill -0 "$3" 2>/dev/null; do sleep 0.1; done
  sleep 0.5
  echo "VELT-SHOWN $1"
}

VELT_DISPLAY=drm ./Pellion --frames 40 --clock-step 16 --screenshot /tmp/drm.png --linger 4000 & pid=$!
announce pellion-drm /tmp/drm.png $pid
wait $pid; echo "VELT-EXIT pellion-drm $?"

VELT_DISPLAY=fbdev VELT_FBDEV=/dev/fb1 ./Pellion --frames 40 --clock-step 16 --screenshot /tmp/fb.png --linger 3000 & pid=$!
announce pellion-fbdev /tmp/fb.png $pid
pan=$(cat /sys/class/graphics/fb1/pan); stride=$(cat /sys/class/graphics/fb1/stride)
bpp=$(cat /sys/class/graphics/fb1/bits_per_pixel)
dd if=/dev/fb1 of=/dev/vda bs=$stride skip=${pan#*,} count=320 2>/dev/null; sync
echo "VELT-FB $stride $bpp $pan"
wait $pid; echo "VELT-EXIT pellion-fbdev $?"

VELT_DISPLAY=drm ./Quillet & pid=$!
echo "VELT-STARTED quillet"
wait $pid; echo "VELT-EXIT quillet $?"

# Ended by SIGTERM, a program gives the screen back to the console.
echo "VELT-BEFORE-TERM"; sleep 1
VELT_DISPLAY=drm ./Pellion </dev/tty1 >/dev/null 2>&1 & pid=$!
sleep 3; echo "VELT-RUNNING-TERM"; sleep 1
kill -TERM $pid; wait $pid; status=$?
sleep 1; echo "VELT-AFTER-TERM $status"; sleep 1
depth=$(cat /sys/class/graphics/fb1/bits_per_pixel)
VELT_DISPLAY=fbdev VELT_FBDEV=/dev/fb1 ./Pellion >/dev/null 2>&1 & pid=$!
sleep 2; running=$(cat /sys/class/graphics/fb1/bits_per_pixel)
kill -TERM $pid; wait $pid
echo "VELT-FB-RESTORED $depth $running $(cat /sys/class/graphics/fb1/bits_per_pixel)"
echo VELT-DONE
poweroff -f
INIT
chmod +x "$rootfs/init"
(cd "$rootfs" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1 > "$work/initrd.gz")
echo "initramfs: $(du -h "$work/initrd.gz" | cut -f1), kernel $version"

# --- The pictures of the same runs on the in-memory display.
export VELT_REGISTRY="$build/demos/registry"
run_memory() { VELT_DISPLAY=memory VELT_SCREEN=240x320 "$@" >/dev/null; }
run_memory "$build/demos/Pellion" --frames 40 --clock-step 16 --screenshot "$work/pellion.png"
run_memory "$build/demos/Quillet" --frames 3 --screenshot "$work/quillet_before.png"
run_memory "$build/demos/Quillet" --frames 4 --tap 2:180,290 --screenshot "$work/quillet_after.png"

# --- The machine.
truncate -s 4M "$work/out.img"
/usr/bin/python3 "$root/scripts/device_vm.py" --work "$work" \
  --kernel "$work/kernel/boot/vmlinuz-$version" --initrd "$work/initrd.gz" --disk "$work/out.img" \
  --pellion "$work/pellion.png" --quillet-before "$work/quillet_before.png" \
  --quillet-after "$work/quillet_after.png" --tap 180,290
echo "device VM test passed in $(( $(date +%s) - started )) s"
