#!/usr/bin/env bash
# check_demo_install.sh <build folder> <scratch folder>
# Installs into a scratch prefix with a scratch registry, then runs the
# installed Pellion: it must find its pictures through the registry value the
# installation wrote, and show what the build tree's Pellion shows.
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
export VELT_REGISTRY=$scratch/registry VELT_DEVICE_ROOT=/ VELT_DISPLAY=memory
unset VELT_SCREEN VELT_ORIENTATION VELT_MODE

"$CMAKE_COMMAND" --install "$build" --prefix "$prefix" >"$scratch/install.log"

value=$("$prefix/bin/velt_demo_folder" --show)
expected=$(printf '%s' "$prefix/share/velt/demos/" | tr '/' '\\')
if [ "$value" != "$expected" ]; then
  echo "VELT_PATH is '$value', expected '$expected'" >&2
  exit 1
fi
for file in back.jpg fox.jpg flower.jpg cloud.png palette.jpg; do
  test -f "$prefix/share/velt/demos/Resources/$file"
  test -f "$prefix/share/velt/demos/vga/Resources/$file"
done

"$prefix/bin/Pellion" --frames 5 --screenshot "$scratch/installed.png"
VELT_REGISTRY=$build/demos/registry "$build/demos/Pellion" --frames 5 --screenshot "$scratch/build-tree.png"
if ! cmp -s "$scratch/installed.png" "$scratch/build-tree.png"; then
  echo "the installed Pellion shows something else than the build tree's" >&2
  exit 1
fi
echo "installed demos find their pictures"
