#!/usr/bin/env bash
# CI's fuzzing: every target for a short bounded time (VELT_FUZZ_SECONDS,
# default 30) from the committed seeds, in a scratch folder. Fails on any
# finding. Takes a few minutes to build and 30 s per target (six runs:
# the API on vector and on plain loops, and the four loaders).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${VELT_FUZZ_WORK:-$(mktemp -d /tmp/velt-fuzz-short-XXXXXX)}
exec "$root/scripts/fuzz.sh" --time "${VELT_FUZZ_SECONDS:-30}" --work "$work" "$@"
