#!/usr/bin/env bash
# scripts/load_peaks.sh [build-folder]: peak memory and time of single loads
# of large and hostile picture files (written on the spot, small on disk),
# one process per load. Fails when a load peaks above 300 MiB, takes more
# than VELT_LOAD_SECONDS (default 6: two seconds is the aim, and a shared CI
# machine runs slower), or loads when it should be refused or the other way
# round. Needs the plain build (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
limit_mib=300
limit_seconds=${VELT_LOAD_SECONDS:-6}
cmake --build "$build" --target velt_load_peaks >/dev/null
work=$(mktemp -d /tmp/velt-load-peaks-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
VELT_DISPLAY=memory "$build/tests/load/velt_load_peaks" "$work" | tee "$work/table.txt" || status=1
awk -v mib="$limit_mib" -v secs="$limit_seconds" '
  NR > 1 && $0 !~ /abnormally/ {
    peak = $(NF - 3); time = $(NF - 2)
    if ($0 ~ /UNEXPECTED/) { peak = $(NF - 5); time = $(NF - 4) }
    if (peak + 0 > mib) { print "over " mib " MiB: " $0; bad = 1 }
    if (time + 0 > secs) { print "over " secs " s: " $0; bad = 1 }
  }
  END { exit bad }' "$work/table.txt" || status=1
exit $status
