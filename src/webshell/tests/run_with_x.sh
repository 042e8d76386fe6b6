#!/bin/bash
# Runs a command on a private X display with a window manager: picks a free
# display number, starts Xvfb and openbox there, runs the command, and stops
# both again. Exit code: the command's, or 77 when no X server could start.
set -u
for n in $(seq 90 140); do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
  Xvfb ":${n}" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$xvfb" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X${n}" ]; then
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
    continue  # taken by someone else meanwhile
  fi
  export DISPLAY=":${n}"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
  "$@"
  code=$?
  kill "$wm" "$xvfb" 2>/dev/null
  wait "$wm" "$xvfb" 2>/dev/null
  exit "$code"
done
echo "no free X display between :90 and :140" >&2
exit 77
