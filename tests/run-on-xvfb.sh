#!/usr/bin/env bash
# Runs one test program on a private Xvfb display with the xcb platform, so that window activation, focus and
# typing behave as on a real screen. A test that needs the display fails, never skips, when there is none.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "FAIL: Xvfb is not installed (package xvfb); the display tests cannot run" >&2
    exit 1
fi
if ! command -v xdotool >/dev/null 2>&1; then
    echo "FAIL: xdotool is not installed (package xdotool); the display tests cannot type" >&2
    exit 1
fi
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
# -displayfd picks a free display number and writes it back: parallel tests never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
for _ in $(seq 1 100); do
    [ -s "$fifo_dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$fifo_dir/display" ]; then
    echo "FAIL: Xvfb did not start:" >&2
    cat "$fifo_dir/log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$fifo_dir/display")"
export QT_QPA_PLATFORM=xcb
# The desktop's input method and theme stay out: keys go from the X server straight to the program.
unset QT_IM_MODULE XMODIFIERS GTK_IM_MODULE QT_QPA_PLATFORMTHEME
"$@"
status=$?
exit $status
