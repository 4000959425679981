#!/bin/sh
# The main window under a real window manager (openbox) on the virtual X
# server this runs in, as a user meets it. Usage: check_window_manager.sh
# MODE GLEANER, MODE one of
#   compact  on an 800 x 600 screen: the window, frame and all, is the
#            compact layout's 800 x 575 at the screen's top left, so its
#            title bar is on the screen;
#   sizes    on a 1920 x 1080 screen: maximised it takes the screen's width
#            and leaves it again after; made as small as it goes, it is the
#            compact 800 x 575, frame and all.
# Every wait is for a state, bounded; the program and the manager are ended
# however the check ends.
set -u
mode=$1
gleaner=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gleaner-wm-XXXXXX")
app=
wm=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

# Runs the shell text $1 until it succeeds; false after 90 s (a loaded
# machine starts Qt slowly).
wait_until() {
  tries=0
  while ! eval "$1" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -gt 900 ] && return 1
    sleep 0.1
  done
}

# The window's outer place and size, "X,Y WxH", from its frame extents and
# its own geometry; nothing while the manager has not framed it.
outer() {
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  [ -n "$extents" ] || return 1
  set -- $extents
  info=$(xwininfo -id "$win")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/.*Width: *//p')
  h=$(echo "$info" | sed -n 's/.*Height: *//p')
  echo "$((x - $1)),$((y - $3)) $((w + $1 + $2))x$((h + $3 + $4))"
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wait_until 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
mkdir -p "$work/home" "$work/tree"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb "$gleaner" "$work/tree" \
  >"$work/gleaner.log" 2>&1 &
app=$!
win=
wait_until 'win=$(xdotool search --onlyvisible --name "^Gleaner\$" | head -1); [ -n "$win" ]' ||
  fail "no main window was shown"

case $mode in
compact)
  wait_until '[ "$(outer)" = "0,0 800x575" ]' || fail "the compact window stands at $(outer), not 0,0 800x575"
  echo "ok: the compact window is 800 x 575 at the top left, frame and all"
  ;;
sizes)
  # Each request goes again with every look, so one the manager took
  # before it was ready for the window is not waited for in vain.
  wait_until '[ -n "$(outer)" ]' || fail "the window was never framed"
  wait_until 'wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz && xwininfo -id "$win" | grep -q "Width: 1920\$"' ||
    fail "maximised, the window is $(outer)"
  echo "ok: maximised, the window is 1920 wide"
  wait_until 'wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz && ! xwininfo -id "$win" | grep -q "Width: 1920\$"' ||
    fail "it stays maximised at $(outer)"
  echo "ok: back from maximised at $(outer)"
  wait_until 'wmctrl -i -r "$win" -e 0,0,0,300,200 && [ "$(outer | cut -d" " -f2)" = 800x575 ]' ||
    fail "as small as it goes, the window is $(outer)"
  echo "ok: as small as it goes, the window is 800 x 575, frame and all"
  ;;
*) fail "unknown mode $mode" ;;
esac
