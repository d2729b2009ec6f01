# Shared by the debugger window tests (sourced after xvfb.sh and start_xvfb):
# screenshots of window $W and the debugger strip's text read back cell by
# cell against the run-time's font table, plus keys pressed as a user would.
# The caller sets RT, TESTS and fail; open_window sets W and PROG_PID.
FONT="$TESTS/../VODizadad/font_table.cpp"
READ="$TESTS/cli/screentext.py"
command -v python3 >/dev/null 2>&1 || { echo "FAIL: python3 is not installed"; exit 1; }

# The strip is screen 8, 640 wide, shown 10 pixels above the bottom of the
# 480-line display at three-quarters opacity over the program's blue:
# white ink reads 191,191,255, red ink 191,0,63, black 0,0,63.
WHITE=191,191,255
RED=191,0,63
BLACK=0,0,63
STRIP_Y=370

shot() { import -window "$W" shot.png 2>import.log || { echo "FAIL: screenshot"; cat import.log; exit 1; }; }
row() { python3 "$READ" "$FONT" shot.png 0 $STRIP_Y "$1" "$2"; }
# expect_row <row> <ink> <text> <what>: the last screenshot, or, while it does
# not show the text yet, new ones for a few seconds (a loaded machine may not
# have drawn the answer to the last key by the time the shot was taken).
expect_row() {
  got=$(row "$1" "$2")
  for _ in $(seq 30); do
    [ "$got" = "$3" ] && return 0
    sleep 0.1
    shot
    got=$(row "$1" "$2")
  done
  echo "FAIL ($4): row $1 reads '$got', expected '$3'"; fail=1
}
# Poll until a row shows a text (the program draws at its own pace).
wait_row() {
  for _ in $(seq 40); do
    shot
    [ "$(row "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
press() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
  sleep 0.3
}
# Type a line and Enter into the line editor.  The editor reads the key the
# last event left (0 after a release), so a key must stay down until the
# program has looked: xdotool holds each for half the delay, which a loaded
# machine needs to be generous.
answer() {
  [ -n "$1" ] && xdotool type --delay 200 "$1"
  sleep 0.2
  xdotool key Return
  sleep 0.3
}
watch() {
  press F4
  answer "$1"
  shot
}
# open_window <program> <caption> <stdout> <stderr>: run the program in a
# window of the server and wait until the window with that caption shows.
open_window() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$RT" "$1" >"$3" 2>"$4" &
  PROG_PID=$!
  W=$(timeout 10 xdotool search --sync --name "^$2\$" | head -1)
  [ -n "$W" ] || { echo "FAIL: no window appeared for $1"; cat "$4"; exit 1; }
  xdotool mousemove --window "$W" 100 100
  sleep 0.2
}
# program_ends <seconds>: wait up to that long for the program to end; its
# exit status is left in $status.
program_ends() {
  status=0
  for _ in $(seq $(($1 * 10))); do kill -0 "$PROG_PID" 2>/dev/null || break; sleep 0.1; done
  wait "$PROG_PID" || status=$?
  PROG_PID=
}
