#!/bin/sh
# The delivered game played as a user would, in a real window on a private
# Xvfb server: the title screen with its four entries and "New Game"
# highlighted; hovering highlights another entry, but not from a bar's edge;
# clicking "Options" or "Highscore" changes nothing; clicking "New Game"
# draws the walls and the bat; the arrows move the bat, which sends the
# ball back and scores; Escape returns to the title; clicking "Quit" ends
# the game with status 0, and so does Escape on the first title screen.
# Screenshots are read back pixel by pixel, and what the mixer plays (the
# music, the wall and bat sounds) goes to a file.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: game_play.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
GAME_DIR=$(dirname "$RT")/game
fail=0
[ -x "$GAME_DIR/kardux" ] || { echo "FAIL: the game was not built ($GAME_DIR/kardux)"; exit 1; }
. "$2/cli/lib/xvfb.sh"
start_xvfb
# A private copy: the game writes its error file into its own directory.
cp -r "$GAME_DIR" game

# Started by its absolute path with no arguments, the game runs in its own
# directory and finds its media there.  What the mixer plays goes to a file.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw \
  "$work/game/kardux" >out.txt 2>err.txt &
PROG_PID=$!
W=$(timeout 10 xdotool search --sync --name '^KARDUX v0.2$' | head -1)
[ -n "$W" ] || { echo "FAIL: no game window appeared"; cat out.txt err.txt; exit 1; }

shot() { import -window "$W" shot.png 2>import.log || { echo "FAIL: screenshot"; cat import.log; }; }
px() { # px <x> <y> -> r,g,b of the last screenshot
  /usr/bin/convert shot.png -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
# wait_px <x> <y> <r,g,b>: screenshots until the pixel shows the colour (5 s)
wait_px() {
  for _ in $(seq 50); do
    shot
    [ "$(px "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
expect_px() { # expect_px <x> <y> <r,g,b> <what>
  got=$(px "$1" "$2")
  [ "$got" = "$3" ] || { echo "FAIL $4: pixel $1,$2 is $got, expected $3"; fail=1; }
}
count_colour() { # count_colour <w>x<h>+<x>+<y> <r,g,b> -> pixels of exactly that colour
  /usr/bin/convert shot.png -crop "$1" +repage -fill black +opaque "rgb($2)" \
    -fill white -opaque "rgb($2)" -format '%[fx:int(mean*w*h+0.5)]' info:
}
expect_count() { # expect_count <geometry> <r,g,b> <at least> <what>
  n=$(count_colour "$1" "$2")
  [ "$n" -ge "$3" ] || { echo "FAIL $4: $n pixels of $2 in $1, expected at least $3"; fail=1; }
}
# press <x> <y>: the game reads the button state once per menu pass, so the
# button is held for a moment, as a person would.
press() {
  xdotool mousemove --window "$W" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
}
abort() {
  echo "FAIL: $1"
  sed -n 1,20p err.txt
  exit 1
}

YELLOW=255,255,0
GREY=127,127,127
BLUE=0,0,255
RED=255,0,0
PAPER=25,25,75
BRICK=170,60,40
MORTAR=150,150,150
BAT=80,220,255
# Left of the labels, each bar shows its own colour: (210, 125 + 70k).
title_shows() { # title_shows <highlighted entry> <what>
  for k in 1 2 3 4; do
    want=$GREY
    [ "$k" = "$1" ] && want=$YELLOW
    expect_px 210 $((55 + 70 * k)) "$want" "$2: bar $k"
    expect_px 435 $((35 + 70 * k)) "$want" "$2: bar $k right end"
  done
  expect_px 199 125 "$PAPER" "$2: left of the bars"
  expect_px 441 125 "$PAPER" "$2: right of the bars"
  expect_px 210 160 "$PAPER" "$2: between bars 1 and 2"
}

wait_px 210 125 "$YELLOW" || abort "the title menu did not appear"
# The menu redraws itself on every pass: give it time to settle.
sleep 0.3
shot
title_shows 1 "title"
expect_px 5 475 "$PAPER" "title: paper"
expect_count 320x70+150+5 "$RED" 200 "title: red KARDUX"
expect_count 320x70+150+5 255,127,127 50 "title: pink shadow of KARDUX"
expect_count 200x50+240+100 "$BLUE" 60 "title: blue 'New Game' label"
expect_count 180x50+260+170 "$BLUE" 60 "title: blue 'Options' label"
expect_count 200x50+240+240 "$BLUE" 60 "title: blue 'Highscore' label"
expect_count 150x50+280+310 "$RED" 40 "title: red 'Quit' label"
expect_count 320x30+310+440 255,255,255 20 "title: white credits line"

# The entries' zones are open on all four sides: the pointer on a bar's
# edge column or row does not select it.  Each step moves the pointer and
# names the entry lit afterwards; where the highlight must stay, the menu
# is given a few dozen passes to get it wrong.
lit() { # lit -> one digit per entry, 1 where its bar is yellow
  f=
  for k in 1 2 3 4; do
    y=$((55 + 70 * k))
    f="$f%[fx:p{210,$y}.r>0.99&&p{210,$y}.g>0.99&&p{210,$y}.b<0.01?1:0]"
  done
  /usr/bin/convert shot.png -format "$f" info:
}
while read -r x y entry why; do
  want=$(for k in 1 2 3 4; do [ "$k" = "$entry" ] && printf 1 || printf 0; done)
  xdotool mousemove --window "$W" "$x" "$y"
  if [ "$why" = stays ]; then
    sleep 0.3
    shot
  else
    for _ in $(seq 50); do
      shot
      [ "$(lit)" = "$want" ] && break
      sleep 0.1
    done
  fi
  got=$(lit)
  [ "$got" = "$want" ] || { echo "FAIL zone edge: pointer at $x,$y lit bars $got, expected $want ($why)"; fail=1; }
done <<'STEPS'
200 195 1 stays
201 195 2 inside
440 125 2 stays
439 125 1 inside
300 170 1 stays
300 219 2 inside
300 150 2 stays
300 149 1 inside
STEPS

# Hovering over "Options", then "Highscore", highlights that entry alone;
# clicking it changes nothing: the window stays as it was.
for entry in "2 Options" "3 Highscore"; do
  k=${entry%% *} label=${entry#* }
  y=$((55 + 70 * k))
  xdotool mousemove --window "$W" 300 "$y"
  wait_px 210 "$y" "$YELLOW" || echo "FAIL hover: '$label' was not highlighted"
  sleep 0.2
  shot
  title_shows "$k" "hover over '$label'"
  cp shot.png before.png
  press 300 "$y"
  sleep 0.4
  shot
  diff=$(/usr/bin/convert before.png shot.png -compose difference -composite \
    -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$diff" = "0" ] || { echo "FAIL click on '$label': $diff pixels changed"; fail=1; }
  kill -0 "$PROG_PID" 2>/dev/null || abort "the game ended after clicking '$label'"
done

# Clicking "New Game" starts a game: walls on top, left and right, the bat
# at (320, 420), the rest cleared to the paper colour.  What the mixer has
# played so far is the title music alone.
title_audio=$(wc -c <audio.raw 2>/dev/null || echo 0)
press 300 125
wait_px 5 5 "$BRICK" || abort "no wall appeared after clicking 'New Game'"
shot
for x in 0 320 608; do
  expect_px $((x + 5)) 5 "$BRICK" "game: top wall tile at $x"
  expect_px "$x" 0 "$MORTAR" "game: mortar of the top tile at $x"
done
expect_px 629 5 "$BRICK" "game: top wall tile at 608 (right end)"
for y in 32 224 448; do
  expect_px 5 $((y + 5)) "$BRICK" "game: left wall tile at $y"
  expect_px 613 $((y + 5)) "$BRICK" "game: right wall tile at $y"
done
expect_px 5 16 "$MORTAR" "game: mortar between courses"
expect_px 37 240 "$PAPER" "game: right of the left wall"
expect_px 602 240 "$PAPER" "game: left of the right wall"
expect_px 400 300 "$PAPER" "game: the field"
# Score and lives are text sprites, in the ink the title left behind.
expect_count 130x30+35+35 "$RED" 30 "game: the score"
expect_count 130x30+500+35 "$RED" 30 "game: the lives"
bat_row() { # leftmost and rightmost bat pixels of row 425
  /usr/bin/convert shot.png -crop 640x1+0+425 +repage txt:- |
    awk -v c="($BAT)" '$2 == c { split($1, a, ","); x = a[1] + 0;
      if (min == "" || x < min) min = x; if (x > max) max = x } END { print min, max }'
}
set -- $(bat_row)
[ "$1" = 320 ] && [ "$2" = 383 ] || { echo "FAIL game: bat spans x $1..$2 of row 425, expected 320..383"; fail=1; }
expect_px 350 420 "$BAT" "game: bat top edge"
expect_px 350 431 "$BAT" "game: bat bottom edge"
expect_px 350 433 "$PAPER" "game: below the bat"

# Holding the left arrow moves the bat left (3 pixels a frame).
xdotool mousemove --window "$W" 320 240
sleep 0.1
xdotool keydown Left
sleep 0.5
xdotool keyup Left
sleep 0.1
shot
set -- $(bat_row)
if [ -z "$1" ] || [ "$1" -gt 290 ] || [ "$1" -lt 32 ] || [ $(($2 - $1)) != 63 ]; then
  echo "FAIL left arrow: bat spans x ${1:-none}..${2:-none} of row 425 after holding left"; fail=1
fi
expect_px 383 425 "$PAPER" "left arrow: the bat's old right end"

# Playing the ball: from its bounce off the top wall at (62, 32) it falls to
# the right and reaches the bat's row near x 440, about 5 s into the game.
# Held right until it stands there, the bat sends the ball back: the score
# reads 10, the lives stay at 3.
score0=$(count_colour 130x30+35+35 "$RED")
lives0=$(count_colour 130x30+500+35 "$RED")
xdotool keydown Right
for _ in $(seq 50); do
  shot
  set -- $(bat_row)
  [ -n "$1" ] && [ "$1" -ge 390 ] && break
done
xdotool keyup Right
[ -n "$1" ] && [ "$1" -ge 390 ] && [ "$1" -le 440 ] ||
  { echo "FAIL right arrow: bat spans x ${1:-none}..${2:-none} of row 425, expected to start at 390..440"; fail=1; }
hit=
for _ in $(seq 100); do
  shot
  [ "$(count_colour 130x30+35+35 "$RED")" -gt "$score0" ] && { hit=1; break; }
  sleep 0.1
done
[ -n "$hit" ] || { echo "FAIL bat: the score did not change (bat at x ${1:-none})"; fail=1; }
lives=$(count_colour 130x30+500+35 "$RED")
[ "$lives" = "$lives0" ] || { echo "FAIL bat: the lives text changed ($lives0 -> $lives red pixels)"; fail=1; }
# The twang spans two of the mixer's buffers: let both reach the file.
sleep 0.5
game_audio=$(wc -c <audio.raw 2>/dev/null || echo 0)

# Escape returns to the title screen, "New Game" highlighted again.
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
wait_px 5 5 "$PAPER" || abort "Escape did not leave the game"
wait_px 210 125 "$YELLOW" || abort "no title after Escape"
sleep 0.3
shot
title_shows 1 "after Escape"
kill -0 "$PROG_PID" 2>/dev/null || abort "the game ended on Escape"
back_audio=$(wc -c <audio.raw 2>/dev/null || echo 0)

expect_ends() { # expect_ends <what>: the game ends within 5 s, status 0
  for _ in $(seq 50); do kill -0 "$PROG_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$PROG_PID" 2>/dev/null; then
    echo "FAIL $1: the game still runs"; fail=1
  else
    status=0
    wait "$PROG_PID" || status=$?
    PROG_PID=
    [ "$status" = 0 ] || { echo "FAIL $1: exit status $status"; sed -n 1,20p err.txt; fail=1; }
  fi
}
# Clicking "Quit" ends the program with status 0.
press 300 335
expect_ends "clicking 'Quit'"
# The run-time announced the program it found after its own image.
[ "$(cat out.txt)" = "tagoffset:$(wc -c <"$RT" | tr -d ' ')" ] ||
  { echo "FAIL: standard output is '$(cat out.txt)', expected the tag offset line"; fail=1; }
# What the mixer played, in three stretches: the title music up to the
# click on "New Game"; the game, where the music stops and each sound
# stands alone in silence (the wall's steady 880 Hz blip, the bat's twang
# falling from 700 to 300 Hz); the title music again after Escape.
set -- $(python3 - audio.raw "$title_audio" "$game_audio" "$back_audio" <<'PY' 2>&1
import array, sys
raw = open(sys.argv[1], "rb").read()
a, b, c = (int(v) // 4 * 4 for v in sys.argv[2:5])
def left(lo, hi):
    d = array.array("h")
    d.frombytes(raw[lo:hi])
    return d[0::2]
def peak(s):
    return max(map(abs, s), default=0)
def hz(s):
    zc = sum((x < 0) != (y < 0) for x, y in zip(s, s[1:]))
    return zc * 44100 / 2 / max(1, len(s))
# The game's stretch as runs of 5 ms blocks with sound in them; the first
# half second of silence marks the end of the music.
game, block, runs, start, quiet = left(a, b), 220, [], None, 0
for i in range(0, len(game), block):
    loud = peak(game[i:i + block]) > 500
    if loud and start is None and quiet * block >= 22050:
        start = i
    elif not loud and start is not None:
        r = game[start:i]
        loud_at = [j for j, x in enumerate(r) if abs(x) > 200]
        runs.append(r[loud_at[0]:loud_at[-1] + 1])
        start = None
    if quiet * block < 22050:
        quiet = 0 if loud else quiet + 1
# B for a blip, T for a twang, ? for anything else, in the order played.
heard = ""
for r in runs:
    secs, h = len(r) / 44100, len(r) // 2
    first, second = hz(r[:h]), hz(r[h:])
    if 0.04 < secs < 0.12 and all(800 < f < 960 for f in (first, second)):
        heard += "B"
    elif 0.1 < secs < 0.2 and first > second + 100 and 250 < second < 600:
        heard += "T"
    else:
        heard += "?"
print(peak(left(0, a)), heard or "-", peak(left(c, len(raw))))
PY
)
[ "${1:-0}" -gt 1000 ] 2>/dev/null || { echo "FAIL music: the title music was not played (peak ${1:-none}) $*"; fail=1; }
# The left and top walls come before the bat; the right wall may follow.
case ${2:-} in
  *T*T*) ok= ;;
  B*T*) ok=1 ;;
  *) ok= ;;
esac
[ -n "$ok" ] || { echo "FAIL sound: the game played '${2:-}', expected wall blips (B) before one bat twang (T)"; fail=1; }
[ "${3:-0}" -gt 1000 ] 2>/dev/null || { echo "FAIL music: the title music did not start again after Escape ($*)"; fail=1; }
if grep -q 'rror' err.txt; then
  echo "FAIL: the game reported errors:"; grep 'rror' err.txt | sort | uniq -c | head; fail=1
fi

# Escape on the first title screen ends the program normally, status 0.
# The pointer leaves "Quit", where the first game ended, for the paper.
xdotool mousemove 100 400
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$work/game/kardux" >out.txt 2>err.txt &
PROG_PID=$!
W=$(timeout 10 xdotool search --sync --name '^KARDUX v0.2$' | head -1)
[ -n "$W" ] || abort "no game window appeared the second time"
wait_px 210 125 "$YELLOW" || abort "the title menu did not appear the second time"
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
expect_ends "Escape on the title"
grep -q 'rror' err.txt && { echo "FAIL: errors after Escape on the title:"; sed -n 1,10p err.txt; fail=1; }

[ "$fail" = 0 ] && echo "game play: all checks passed"
exit $fail
