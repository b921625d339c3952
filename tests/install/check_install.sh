#!/usr/bin/env bash
# check_install.sh <build folder> <scratch folder> <consumer source> <examples source>
# Installs the build into a scratch prefix and builds programs against it
# as an application developer would, with nothing from the source tree but
# their own sources: the consumer through find_package(velt) and through
# pkg-config, the examples as a CMake project of their own, and the
# skeleton example through pkg-config (velt-app). Each runs from where it was
# built, without LD_LIBRARY_PATH: the run paths must take it to the library.
set -euo pipefail
build=$1
scratch=$2
consumer=$3
examples=$4
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
# Installing writes the demos' install folder into the registry: keep it in
# the scratch folder, away from the user's own.
export VELT_REGISTRY=$scratch/registry
export VELT_DISPLAY=memory
unset LD_LIBRARY_PATH

"$CMAKE_COMMAND" --install "$build" --prefix "$prefix" >/dev/null

# CMake package.
"$CMAKE_COMMAND" -S "$consumer" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE_FLAGS" >/dev/null
"$CMAKE_COMMAND" --build "$scratch/cmake-build" >/dev/null
"$scratch/cmake-build/consumer"

# pkg-config, from a prefix outside the system's library folders.
libdir=$(dirname "$(find "$prefix" -name velt.pc | head -n 1)")
export PKG_CONFIG_PATH=$libdir
"$CXX" -std=c++20 $SANITIZE_FLAGS "$consumer/main.cpp" -o "$scratch/consumer-pc" $(pkg-config --cflags --libs velt)
"$scratch/consumer-pc"

# The examples against the installed package.
"$CMAKE_COMMAND" -S "$examples" -B "$scratch/examples-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE_FLAGS" >/dev/null
"$CMAKE_COMMAND" --build "$scratch/examples-build" >/dev/null
(cd "$scratch" && "$scratch/examples-build/velt_hello" "$scratch/hello.png")
"$scratch/examples-build/velt_app_example" --frames 20 --tap 5:100,100 --screenshot "$scratch/app.png"
"$scratch/examples-build/velt_transitions" --help >/dev/null
for picture in hello.png app.png; do
  [ -s "$scratch/$picture" ] || { echo "no $picture was written" >&2; exit 1; }
done

# The skeleton example through pkg-config.
"$CXX" -std=c++20 $SANITIZE_FLAGS "$examples/app.cpp" -o "$scratch/app-pc" $(pkg-config --cflags --libs velt-app)
"$scratch/app-pc" --frames 3 --screenshot "$scratch/app-pc.png"
[ -s "$scratch/app-pc.png" ]
echo "install: consumer, examples and skeleton built against $prefix and run"
