#!/bin/sh
# Runs the tutorial's GUI example on a display of its own (Xvfb) and saves
# what its window shows as docs/tutorial_gui.png.
#   sh scripts/docs-screenshot.sh [ZUV]      (default: build/zuv)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
zuv=$(realpath "${1:-build/zuv}")
out=$root/docs/tutorial_gui.png
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM

# Xvfb picks a free display and writes its number to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/display"

# The user's actions, played by the test hook one block per message$ call:
# the window as the tutorial describes it, after a conversion.
cat >"$work/actions" <<ACTIONS
---
type km 12
click convert
---
click round
---
grab conv $work/window.png
---
menu conv File:Quit
ACTIONS

cd "$root/docs/examples"
DISPLAY=:$display QT_QPA_PLATFORM=xcb ZUV_TEST_GUI_SCRIPT="$work/actions" \
  timeout 60 "$zuv" tutorial_gui.zuv >/dev/null
test -s "$work/window.png"
cp "$work/window.png" "$out"
echo "wrote $out"
