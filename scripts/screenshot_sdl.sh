#!/usr/bin/env bash
# Runs a demo program in its SDL2 desktop window, waits until it has shown a
# few frames, captures a screenshot of the window, then types Return (the
# device's action key) into it and checks that the program ends with 0.
#
#   scripts/screenshot_sdl.sh PROGRAM OUT.png [program options...]
#
# VELT_CLICK=X,Y clicks the window at that pixel of the window once it shows
# a picture, and waits until the picture changes, before the screenshot;
# VELT_SCREENSHOT_DELAY (seconds, default 1.5) is the wait before the
# screenshot.
#
# Needs an X display; without one it starts itself under xvfb-run. Needs
# xdotool and ImageMagick's import (scripts/deps.sh installs both).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 PROGRAM OUT.png [program options...]" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  # -a alone starts every search at display 99, so two runs started at the
  # same moment (two test suites side by side) can both take it and one
  # program's window opens on the other's server; start at a random number
  # (-n before -a: the search for a free one starts there).
  # -noreset: by default the server resets itself whenever its last client
  # leaves, and a connection that comes during the reset is refused. The
  # window search below connects and leaves ten times a second, so the
  # program's own connection could fall into a reset: its desktop window
  # could not open and it drew on the in-memory display instead, and no
  # window ever appeared (about one run in eight on a loaded machine).
  exec xvfb-run -n $((100 + RANDOM % 800)) -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
program=$1
out=$2
shift 2
name=$(basename "$program")

log=$(mktemp /tmp/velt-sdl-run-XXXXXX)
VELT_DISPLAY=sdl "$program" "$@" >"$log" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true
  rm -f "$log"
}
trap cleanup EXIT

# What a failed wait leaves to go on: the program's own output, what the X
# server holds and what a search finds now.
report() {
  echo "$1" >&2
  {
    echo "-- DISPLAY=$DISPLAY, $name's output:"
    cat "$log"
    echo "-- windows named ^$name (any state): $(xdotool search --name "^${name}" 2>&1 | tr '\n' ' ')"
    if command -v xwininfo >/dev/null; then
      echo "-- the X server's windows:"
      xwininfo -root -tree 2>&1 | head -n 40
    fi
  } >&2
  exit 1
}

# The desktop window carries the program's name.
# Waits are generous: on a loaded machine (the sanitizer build, tests
# running beside it) a window can take seconds to show and to close.
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name "^${name}" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || report "$name ended before its window showed"
  # Without its window the program draws on the in-memory display and says so.
  grep -q "desktop window did not open" "$log" && report "$name could not open its desktop window"
  sleep 0.1
done
[ -n "$window" ] || report "no window of $name appeared"

if [ -n "${VELT_CLICK:-}" ]; then
  # A click that comes before the first frame is taken before it too, so
  # wait until the window shows a picture (not one flat colour).
  for _ in $(seq 1 150); do
    import -window "$window" "$out" 2>/dev/null || true
    deviation=$(identify -format "%[fx:standard_deviation]" "$out" 2>/dev/null || echo 0)
    awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' && break
    sleep 0.2
  done
  xdotool mousemove --window "$window" "${VELT_CLICK%,*}" "${VELT_CLICK#*,}" click 1
  # The answer to a click can take seconds on a loaded machine (Quillet
  # decodes its photograph twice before the next frame): wait until the
  # window shows something else than before the click (at most 30 s).
  before=$(mktemp /tmp/velt-sdl-before-XXXXXX.png)
  cp "$out" "$before"
  for _ in $(seq 1 150); do
    import -window "$window" "$out" 2>/dev/null || true
    differing=$(compare -metric AE "$before" "$out" null: 2>&1 || true)
    [ "$differing" != 0 ] && break
    sleep 0.2
  done
  rm -f "$before"
fi
sleep "${VELT_SCREENSHOT_DELAY:-1.5}"
import -window "$window" "$out"
echo "wrote $out"

# Return is the action key.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && report "$name did not end on the action key"
set +e
wait "$pid"
code=$?
set -e
[ "$code" -eq 0 ] || report "$name ended with $code"
echo "$name ended on the action key"
