#!/usr/bin/env bash
# check_install.sh <build folder> <scratch folder> <consumer source>
set -euo pipefail
build=$1
scratch=$2
consumer=$3
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
# Installing writes the demos' install folder into the registry: keep it in
# the scratch folder, away from the user's own.
export VELT_REGISTRY=$scratch/registry

"$CMAKE_COMMAND" --install "$build" --prefix "$prefix" >/dev/null

# CMake package.
"$CMAKE_COMMAND" -S "$consumer" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE_FLAGS" >/dev/null
"$CMAKE_COMMAND" --build "$scratch/cmake-build" >/dev/null
"$scratch/cmake-build/consumer"

# pkg-config.
libdir=$(dirname "$(find "$prefix" -name velt.pc | head -n 1)")
export PKG_CONFIG_PATH=$libdir
"$CXX" -std=c++20 $SANITIZE_FLAGS "$consumer/main.cpp" -o "$scratch/consumer-pc" \
  $(pkg-config --cflags --libs velt) -Wl,-rpath,"$(pkg-config --variable=libdir velt)"
"$scratch/consumer-pc"
