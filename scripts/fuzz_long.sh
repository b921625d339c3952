#!/usr/bin/env bash
# A fuzzing campaign: each target in turn for SECONDS (default 3600), its
# corpus kept in build-fuzz/campaign/ and grown from run to run.
#   scripts/fuzz_long.sh [SECONDS] [target...]
# Afterwards, to fold what a campaign found into the committed seeds
# (smallest inputs with the same coverage):
#   build-fuzz/fuzz/velt_fuzz_<target> -merge=1 fuzz/corpus/<target> build-fuzz/campaign/corpus-<target>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=3600
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
exec "$root/scripts/fuzz.sh" --time "$seconds" --work "$root/build-fuzz/campaign" --keep "$@"
