#!/bin/sh
# Runs the tutorial's GUI example and Pellmar on a display of their own
# (Xvfb) and saves what their windows show as docs/tutorial_gui.png and
# docs/pellmar.png.
#   sh scripts/docs-screenshot.sh [ZUV]      (default: build/zuv; pellmar is
#                                             taken from the same folder)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
zuv=$(realpath "${1:-build/zuv}")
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
cp "$work/window.png" "$root/docs/tutorial_gui.png"
echo "wrote $root/docs/tutorial_gui.png"

# Pellmar with Joliet ticked, as its page shows it.
cat >"$work/actions" <<ACTIONS
---
click joliet
---
grab View_Pellmar $work/pellmar.png
close View_Pellmar
ACTIONS
cd "$work"
DISPLAY=:$display QT_QPA_PLATFORM=xcb ZUV_TEST_GUI_SCRIPT="$work/actions" \
  timeout 60 "$(dirname "$zuv")/pellmar" >/dev/null
test -s "$work/pellmar.png"
cp "$work/pellmar.png" "$root/docs/pellmar.png"
echo "wrote $root/docs/pellmar.png"
