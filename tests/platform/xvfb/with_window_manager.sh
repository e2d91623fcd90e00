#!/bin/sh
# Runs a command on the X display of $DISPLAY with a window manager, as a user's desktop has one:
# openbox when it is installed, none otherwise. Waits at most 10 s for it to come up.
wm=
if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  tries=0
  while [ "$tries" -lt 100 ] && kill -0 "$wm" 2>/dev/null; do
    # A window manager that is up names its check window on the root window.
    if command -v xprop >/dev/null 2>&1; then
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    elif [ "$tries" -ge 10 ]; then
      break
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
fi
"$@"
status=$?
if [ -n "$wm" ]; then
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
fi
exit $status
