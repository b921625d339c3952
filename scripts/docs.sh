#!/usr/bin/env bash
# Builds the API reference (doxygen HTML of include/velt/) with every
# warning an error, as CI does:
#   scripts/docs.sh [build-folder]     default build-docs; HTML in <folder>/docs/html
# Installs Debian's doxygen when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-docs}
"$root/scripts/deps.sh"
if ! command -v doxygen >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq doxygen
fi
cmake -S "$root" -B "$build" -G Ninja -DVELT_BUILD_TESTS=OFF -DVELT_BUILD_BENCH=OFF -DVELT_BUILD_DEMOS=OFF \
  -DVELT_DOCS_WARN_AS_ERROR=ON >/dev/null
if ! cmake --build "$build" --target docs; then
  echo "docs: doxygen warnings (each is an error):" >&2
  cat "$build/docs/warnings.txt" >&2 || true
  exit 1
fi
echo "docs: API reference in $build/docs/html/index.html"
