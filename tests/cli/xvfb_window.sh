#!/bin/sh
# A real window on a private Xvfb server: a program composites three
# screens (a background, a viewport, a transparent overlay) and a screenshot
# of the window must show exactly what it drew; left Ctrl + C (and not the
# right one) is the user break; closing the window (SIGTERM arrives as a quit
# request) then ends the program with status 2.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: xvfb_window.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
. "$2/cli/lib/xvfb.sh"
start_xvfb

cat >window.ombsrc <<'EOF'
setdisplay(200, 150, 32, 1)
setcaption("ombwindowtest")
setautoback(0)
ink(rgb(255, 0, 0))
bar(0, 0, 199, 149)
ink(rgb(0, 0, 255))
fillcircle(150, 100, 20)
screenopen(1, 100, 100, 20, 20, 40, 30, 0)
ink(rgb(0, 255, 0))
bar(0, 0, 99, 99)
screenopen(2, 200, 150, 0, 0, 200, 150, 2)
ink(rgb(255, 255, 0))
bar(100, 10, 119, 29)
line(0, 140, 199, 140)
screenswap()
t0 = timer()
while timer() - t0 < 20000
  wait(50)
wend
print "not closed"
EOF

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$RT" window.ombsrc >out.txt 2>err.txt &
PROG_PID=$!
W=$(timeout 10 xdotool search --sync --name '^ombwindowtest$' | head -1)
if [ -z "$W" ]; then
  echo "FAIL: no window appeared"; cat err.txt; exit 1
fi
# Standard output goes to a file and is only flushed at exit, so the
# picture itself says when the program has drawn: the overlay comes last.
for _ in $(seq 50); do
  import -window "$W" shot.png 2>import.log || { echo "FAIL: screenshot"; cat import.log; exit 1; }
  ready=$(/usr/bin/convert shot.png -format '%[fx:int(255*p{110,20}.g+0.5)]' info: 2>/dev/null)
  [ "$ready" = "255" ] && break
  sleep 0.1
done

size=$(/usr/bin/convert shot.png -format '%w %h' info:)
[ "$size" = "200 150" ] || { echo "FAIL: window is $size, expected 200 150"; fail=1; }

# expect_px <x> <y> <r,g,b> <what>
expect_px() {
  got=$(/usr/bin/convert shot.png -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:)
  if [ "$got" != "$3" ]; then
    echo "FAIL pixel $1,$2 ($4): $got, expected $3"; fail=1
  fi
}
expect_px 5 5 255,0,0 "background screen"
expect_px 199 149 255,0,0 "background corner"
expect_px 20 20 0,255,0 "viewport corner"
expect_px 59 49 0,255,0 "viewport far corner"
expect_px 60 49 255,0,0 "right of the viewport"
expect_px 59 50 255,0,0 "below the viewport"
expect_px 150 100 0,0,255 "circle centre"
expect_px 150 119 0,0,255 "circle bottom row"
expect_px 150 121 255,0,0 "below the circle"
expect_px 110 20 255,255,0 "overlay bar"
expect_px 99 20 255,0,0 "through the transparent overlay"
expect_px 30 140 255,255,0 "overlay line over the viewport row"
expect_px 30 139 255,0,0 "above the overlay line"

# The whole picture, pixel for pixel, against the same drawing made here.
/usr/bin/convert -size 200x150 xc:'rgb(255,0,0)' \
  -fill 'rgb(0,255,0)' -draw 'rectangle 20,20 59,49' \
  -fill 'rgb(255,255,0)' -draw 'rectangle 100,10 119,29' -draw 'rectangle 0,140 199,140' \
  expected.png
diffs=$(/usr/bin/convert shot.png expected.png -compose difference -composite \
  -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info:)
# Only the circle differs from the hand-made picture: count what lies inside it.
circle=$(/usr/bin/convert shot.png -fill black -draw 'rectangle 125,75 175,125' \
  expected.png -fill black -draw 'rectangle 125,75 175,125' \
  -compose difference -composite -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null | tail -1)
[ "$circle" = "0" ] || { echo "FAIL: $circle pixels differ outside the circle"; fail=1; }
[ -n "$diffs" ] && [ "$diffs" -gt 0 ] || { echo "FAIL: the circle is missing"; fail=1; }

# The user break is left Ctrl + C only.  Keys go to the window under the
# pointer (there is no window manager), and the key state is read when
# events are pumped, so each chord is held for a moment.
xdotool mousemove --window "$W" 10 10
sleep 0.2
# The right Ctrl key is sent by its keycode: by name xdotool adds the
# Control modifier, which it presses with the left key.
xdotool keydown 105 keydown c
sleep 0.4
xdotool keyup c keyup 105
sleep 0.3
if grep -q 'ctrl+c pressed by the user' err.txt; then
  echo "FAIL: right Ctrl + C stopped the program"; fail=1
fi
xdotool keydown Control_L keydown c
sleep 0.25
xdotool keyup c keyup Control_L
for _ in $(seq 20); do grep -q 'ctrl+c pressed by the user' err.txt && break; sleep 0.1; done
if ! grep -q 'ctrl+c pressed by the user' err.txt; then
  echo "FAIL: left Ctrl + C was not seen"; head -20 err.txt; fail=1
fi

# Closing the window: SDL turns SIGTERM into a quit request.
kill -TERM "$PROG_PID"
status=0
wait "$PROG_PID" || status=$?
PROG_PID=
[ "$status" = "2" ] || { echo "FAIL: exit status $status after close, expected 2"; cat err.txt; fail=1; }
grep -q 'not closed' out.txt && { echo "FAIL: the program outlived its window"; fail=1; }

[ "$fail" = 0 ] && echo "xvfb window: all checks passed"
exit $fail
