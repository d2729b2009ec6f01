# Shared by the window tests (sourced, not run): a private Xvfb server in a
# scratch directory, torn down with the program under test when the test
# ends.  After start_xvfb: DISPLAY is exported and the shell is in $work.
# The caller sets PROG_PID to the program it starts.
work=$(mktemp -d)
XVFB_PID=
PROG_PID=
cleanup() {
  [ -n "$PROG_PID" ] && kill -9 "$PROG_PID" 2>/dev/null
  if [ -n "$XVFB_PID" ]; then
    kill -9 "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -n "$KEEP_WORK" ] || rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  cd "$work" || exit 1
  for tool in Xvfb xdotool import /usr/bin/convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
  done
  # -displayfd picks a free display and reports it once clients are accepted.
  exec 3>display
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >xvfb.log 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s display ] && break; sleep 0.05; done
  [ -s display ] || { echo "FAIL: Xvfb did not start"; cat xvfb.log; exit 1; }
  DISPLAY=:$(head -1 display)
  export DISPLAY
}
