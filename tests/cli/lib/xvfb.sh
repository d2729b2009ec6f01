# Sourced by the window tests: a private Xvfb server for one test.
# start_xvfb starts it from the current directory, waits until it accepts
# clients and exports its DISPLAY; stop_xvfb kills it and reaps it, so no
# zombie is left behind.  Both set and clear XVFB_PID.
XVFB_PID=

# The tools the window tests drive and read the server with.
require_x_tools() {
  for tool in Xvfb xdotool import /usr/bin/convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
  done
}

start_xvfb() {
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

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
}
