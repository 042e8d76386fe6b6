#!/bin/bash
# Runs a command on a private X display with a window manager: starts Xvfb on
# a display number the server picks itself, then openbox, waits until openbox
# manages the screen, runs the command, and stops both again (also when this
# script is interrupted). Exit code: the command's, or 77 when the display
# could not be set up.
set -u
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "run_with_x.sh: $tool is missing" >&2; exit 77; }
done

# Under load starting the server or the window manager can take long; an
# idle machine needs a fraction of a second.
readonly start_limit_s=60
tmp=$(mktemp -d "${TMPDIR:-/tmp}/run_with_x.XXXXXX") || exit 77
xvfb= wm= cmd=
stop() {
  [ -n "$cmd" ] && kill "$cmd" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Waits until the command succeeds, the process $1 ends, or the limit passes.
wait_for() {
  local pid=$1 deadline=$((SECONDS + start_limit_s))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
display_written() { IFS= read -r n <"$tmp/display" && [[ $n =~ ^[0-9]+$ ]]; }
wm_running() { [ -e "$tmp/wm-ready" ]; }

# The server binds the first free display itself and writes its number once it
# accepts connections, so tests started at the same time never share one; a
# lost race for the lock file only costs another try.
n=
for _ in 1 2 3 4 5; do
  : >"$tmp/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  wait_for "$xvfb" display_written && break
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb= n=
done
if [ -z "$n" ]; then
  echo "run_with_x.sh: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 77
fi

export DISPLAY=":${n}"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# openbox runs the startup command once it manages the screen; a window
# mapped before that would start out unmanaged.
openbox --startup "touch '$tmp/wm-ready'" >/dev/null 2>&1 &
wm=$!
if ! wait_for "$wm" wm_running; then
  echo "run_with_x.sh: openbox did not start on $DISPLAY" >&2
  exit 77
fi

# In the background so that a signal to this script reaches the trap at once.
"$@" &
cmd=$!
wait "$cmd"
code=$?
cmd=
exit "$code"
