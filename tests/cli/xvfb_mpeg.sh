#!/bin/sh
# A video in a real window on a private Xvfb server: screenshots of the
# window show its pictures in order (red beside blue, then green all over),
# scaled to the window; closing the window while the video is loaded ends
# the program with status 2, never a hang.
# usage: xvfb_mpeg.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
. "$2/cli/lib/xvfb.sh"
start_xvfb
command -v ffmpeg >/dev/null 2>&1 || { echo "FAIL: ffmpeg is not installed"; exit 1; }

# Pictures coded on their own: smpeg loses its way in predicted ones after
# a change of scene.  The mux rate lets it find the pictures at all.
ffmpeg -loglevel error -y -f lavfi \
  -i "color=c=red:s=64x48:r=25:d=1.2,drawbox=x=iw/2:y=0:w=iw/2:h=ih:color=blue:t=fill[a];color=c=lime:s=64x48:r=25:d=0.6[b];[a][b]concat=n=2:v=1:a=0" \
  -c:v mpeg1video -g 1 -b:v 300k -muxrate 10080000 -f mpeg clip.mpg ||
  { echo "FAIL: ffmpeg could not make the clip"; exit 1; }

cat >video.ombsrc <<'EOF2'
setdisplay(320, 240, 32, 1)
setcaption("ombmpegtest")
print loadmpeg("clip.mpg", 1)
print plaympeg()
t0 = timer()
while statusmpeg() = 1 and timer() - t0 < 10000
  wait(10)
wend
print "ended "; statusmpeg()
while timer() - t0 < 30000
  wait(50)
wend
print "not closed"
EOF2

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout -k 5 60 "$RT" video.ombsrc >out.txt 2>err.txt &
PROG_PID=$!
W=$(timeout 10 xdotool search --sync --name '^ombmpegtest$' | head -1)
[ -n "$W" ] || { echo "FAIL: no window appeared"; cat err.txt; exit 1; }

# colour class of a pixel of shot.png: r, g, b or ? (coded pictures are
# near the colours, not on them)
cls() {
  /usr/bin/convert shot.png -format "%[fx:p{$1,$2}.r>0.6&&p{$1,$2}.g<0.4&&p{$1,$2}.b<0.4?1:(p{$1,$2}.g>0.6&&p{$1,$2}.r<0.4&&p{$1,$2}.b<0.4?2:(p{$1,$2}.b>0.6&&p{$1,$2}.r<0.4&&p{$1,$2}.g<0.4?3:0))]" info: |
    tr 0123 '?rgb'
}
seen=""
for _ in $(seq 100); do
  import -window "$W" shot.png 2>/dev/null || continue
  pair="$(cls 80 120)$(cls 240 120)"
  case "$seen" in *"$pair ") ;; *) seen="$seen$pair " ;; esac
  [ "$pair" = "gg" ] && break
  sleep 0.05
done
case "$seen" in
  *"rb "*"gg "*) ;;
  *) echo "FAIL: pictures seen in the window: $seen (red beside blue, then green)"; fail=1 ;;
esac
size=$(/usr/bin/convert shot.png -format '%w %h' info:)
[ "$size" = "320 240" ] || { echo "FAIL: window is $size"; fail=1; }
# the corners too: the picture fills the window
for at in "3 3" "316 236"; do
  set -- $at
  [ "$(cls "$1" "$2")" = "g" ] || { echo "FAIL: pixel $1,$2 is not green at the end"; fail=1; }
done

kill -TERM "$PROG_PID"
status=0
wait "$PROG_PID" || status=$?
PROG_PID=
[ "$status" = "2" ] || { echo "FAIL: exit status $status after close, expected 2"; cat err.txt; fail=1; }
grep -q 'not closed' out.txt && { echo "FAIL: the program outlived its window"; fail=1; }

[ "$fail" = 0 ] && echo "xvfb mpeg: all checks passed"
exit $fail
