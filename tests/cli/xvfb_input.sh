#!/bin/sh
# Keyboard, mouse and the line editor as a user drives them: a program in a
# real window on a private Xvfb server reads inkey codes, key states with
# and without modifiers, the keyboard's joystick word, the pointer and its
# buttons, and a line typed and edited through inputs; xdotool types.
# The program shows which step it waits for in the colour of a corner
# block, so every key goes out only once the program is listening.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: xvfb_input.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
. "$2/cli/lib/xvfb.sh"
start_xvfb

cat >input.ombsrc <<'EOF'
setdisplay(320, 240, 32, 1)
setcaption("ombinputtest")
setautoback(20)
sub phase(n)
  ink(rgb(n * 15, 0, 0))
  bar(0, 0, 9, 9)
  screenswap()
end sub
' the block's green tells how many keys step 1 has seen so far
sub seenkeys(n)
  ink(rgb(15, n * 40, 0))
  bar(0, 0, 9, 9)
  screenswap()
end sub
' waits at most 8 s for a condition checked by the caller's loop
function late(t0)
  late = timer() - t0 > 8000
end function

' 1: the characters of three key presses
phase(1)
codes$ = ""
seen = 0
t0 = timer()
while seen < 3 and not late(t0)
  k = inkey()
  if k <> 0 then
    codes$ = codes$ + str$(k) + " "
    seen = seen + 1
    seenkeys(seen)
    while inkey() <> 0 and not late(t0)
    wend
  end if
wend
print "codes "; codes$

' 2: the left arrow held, then released
phase(2)
t0 = timer()
while key(276) = 0 and not late(t0)
wend
print "left held "; key(276); " inkey "; inkey()
phase(3)
while key(276) = 1 and not late(t0)
wend
print "left released "; key(276)

' 4: up and left together stand in for a joystick
phase(4)
t0 = timer()
while bjoy(0) <> 7 and not late(t0)
wend
print "joystick "; bjoy(0)
phase(5)
while bjoy(0) <> 0 and not late(t0)
wend
print "joystick released "; bjoy(0)

' 6: a capital typed with shift held
phase(6)
t0 = timer()
while inkey() = 0 and not late(t0)
wend
print "shifted "; inkey(); " "; key(304); " "; key(97)
phase(7)
while key(304) = 1 and not late(t0)
wend

' 8: the pointer and its buttons
phase(8)
t0 = timer()
while bmouse() <> 1 and not late(t0)
wend
print "pointer "; xmouse(); " "; ymouse(); " button "; bmouse(); " zone "; mousezone(40, 50, 20, 20); " "; mousezone(50, 60, 20, 20)
phase(9)
while bmouse() <> 3 and not late(t0)
wend
print "right "; bmouse()
phase(10)
while bmouse() <> 0 and not late(t0)
wend
print "buttons "; bmouse()

' 11: a line typed and edited
phase(11)
locate(0, 5)
a$ = inputs("Name? ", "ab")
print "line ["; a$; "] "; atx(); " "; aty()
' 12: left Ctrl + C ends an edit as a user break
phase(12)
b$ = inputs("Again? ", "kept")
print "after break ["; b$; "]"
phase(13)
t0 = timer()
while not late(t0)
  wait(50)
wend
EOF

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$RT" input.ombsrc >out.txt 2>err.txt &
PROG_PID=$!
W=$(timeout 10 xdotool search --sync --name '^ombinputtest$' | head -1)
if [ -z "$W" ]; then
  echo "FAIL: no window appeared"; cat err.txt; exit 1
fi
# Keys go to the window under the pointer: there is no window manager.
xdotool mousemove --window "$W" 150 150
sleep 0.2

# shows_phase <tries> <n> [<keys>]: whether the corner block comes to show
# step n (and in step 1, how many keys the program has seen).
shows_phase() {
  want="$(($2 * 15)) $((${3:-0} * 40))"
  for _ in $(seq "$1"); do
    timeout 5 import -window "$W" shot.png 2>/dev/null
    got=$(/usr/bin/convert shot.png -format '%[fx:int(255*p{2,2}.r+0.5)] %[fx:int(255*p{2,2}.g+0.5)]' info: 2>/dev/null)
    [ "$got" = "$want" ] && { sleep 0.2; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_phase <n> [<keys>]: until the block shows it, or fail.
wait_phase() {
  shows_phase 100 "$@" && return 0
  echo "FAIL: the program never reached step $1 ${2:+(key $2)}"; fail=1
  return 1
}

# tap <key>: a press held for a moment, as a hand makes it; a press and
# release in one burst may both land between two polls of a busy program.
tap() {
  xdotool keydown "$1"
  sleep 0.08
  xdotool keyup "$1"
}

# Each key is held until the program has counted it.
wait_phase 1 && {
  n=0
  for k in a 5 Escape; do
    n=$((n + 1))
    xdotool keydown "$k"
    wait_phase 1 $n
    xdotool keyup "$k"
  done
}
wait_phase 2 && xdotool keydown Left
wait_phase 3 && xdotool keyup Left
wait_phase 4 && { xdotool keydown Up; sleep 0.2; xdotool keydown Left; }
wait_phase 5 && { xdotool keyup Left; sleep 0.2; xdotool keyup Up; }
wait_phase 6 && { xdotool keydown Shift_L; sleep 0.2; xdotool keydown a; }
wait_phase 7 && { xdotool keyup a; sleep 0.2; xdotool keyup Shift_L; }
if wait_phase 8; then
  xdotool mousemove --window "$W" 50 60
  sleep 0.2
  xdotool mousedown 1
fi
wait_phase 9 && { xdotool mousedown 3; sleep 0.2; xdotool mouseup 1; }
wait_phase 10 && xdotool mouseup 3
if wait_phase 11; then
  xdotool mousemove --window "$W" 150 150
  sleep 0.2
  # A held letter goes in once, whatever the key repeat sends meanwhile.
  xdotool keydown c
  sleep 0.8
  xdotool keyup c
  sleep 0.2
  for k in d BackSpace Left Left X Home Delete End exclam Return; do
    tap "$k"
    sleep 0.2
  done
fi
if wait_phase 12; then
  tap z
  sleep 0.2
  # The break is held until the program has reported it; its report opens
  # the step debugger, which finds F5 (run on) down as it starts.
  xdotool keydown Control_L keydown c
  for _ in $(seq 100); do
    grep -q 'Runtime error' err.txt && break
    sleep 0.1
  done
  xdotool keydown F5
  xdotool keyup c keyup Control_L
  sleep 0.3
  xdotool keyup F5
  # As a user would, F5 again while the debugger still shows.
  for _ in 1 2 3 4; do
    shows_phase 20 13 && break
    xdotool keydown F5
    sleep 0.3
    xdotool keyup F5
  done
fi
wait_phase 13

# Standard output is flushed at exit: end the program, then read it.
kill -TERM "$PROG_PID"
wait "$PROG_PID" 2>/dev/null
PROG_PID=

# expect_line <text>
expect_line() {
  grep -qxF "$1" out.txt || { echo "FAIL: missing line [$1]"; fail=1; }
}
expect_line "codes 97 53 27 "
expect_line "left held 1 inkey 0"
expect_line "left released 0"
expect_line "joystick 7"
expect_line "joystick released 0"
expect_line "shifted 65 1 1"
expect_line "pointer 50 60 button 1 zone 1 0"
expect_line "right 3"
expect_line "buttons 0"
expect_line "line [Xbc!] 0 6"
expect_line "after break [kept]"
grep -q 'ctrl+c pressed by the user' err.txt || { echo "FAIL: the break was not seen"; fail=1; }
grep -q 'Runtime error: VODizadad Error' err.txt || { echo "FAIL: the break was not reported"; fail=1; }
if [ "$fail" != 0 ]; then
  echo "--- program output"; cat out.txt; echo "--- errors"; head -20 err.txt
fi
[ "$fail" = 0 ] && echo "xvfb input: all checks passed"
exit $fail
