#!/bin/sh
# The libraries for pictures, zooming, TrueType text, sound, sockets and video
# are opened when a program first needs them: a program that needs none maps
# none of them, one that uses a feature still gets it, and a library that
# cannot be opened makes its calls fail with a message instead of a crash.
# What the dynamic loader opens is read from its own log (LD_DEBUG=files).
# usage: libraries_on_first_use.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# A 4 x 4 opaque red PNG.
"$PY" - <<'EOF'
import struct, zlib
raw = b''.join(b'\x00' + b'\xff\x00\x00\xff' * 4 for _ in range(4))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
open('red.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 6, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
EOF

printf 'print 1\n' > one.ombsrc
cat > image.ombsrc <<'EOF'
setdisplay(64, 64, 32, 1)
n = loadimage("red.png", 1)
pasteicon(0, 0, n)
print imagewidth(n); " "; hex$(point(1, 1))
EOF
printf 'n = loadimage("red.png", 1)\nzoomimage(n, 2, 3)\nprint imagewidth(n); " "; imageheight(n)\n' > zoom.ombsrc
cat > text.ombsrc <<'EOF'
ink(rgb(255, 255, 255))
r = text(0, 0, 20, "Hi")
lit = 0
for y = 0 to 24
  for x = 0 to 24
    if point(x, y) <> 0 then
      lit = lit + 1
    end if
  next
next
print r; " "; lit > 10
EOF

# A clip smpeg warns about on standard output while it plays (a system
# stream without its mux rate): what smpeg writes there is dropped, also
# now that smpeg is opened after start-up.
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -t 1 -c:v mpeg1video \
  -b:v 300k -f mpeg warns.mpg || { echo "FAIL: ffmpeg"; fail=1; }
cat > video.ombsrc <<'EOF'
print "before"
loadmpeg("warns.mpg", 0)
plaympeg(0)
t = timer()
while statusmpeg() = 1 and timer() - t < 8000
  wait(20)
wend
print "after"; " "; statusmpeg()
EOF

# run <case> <program> <options...>: stdout in <case>.out, stderr in
# <case>.err, the loader's log in <case>.ld, the status in $status.
run() {
  name=$1; prog=$2; shift 2
  LD_DEBUG=${LOG_WHAT:-files} LD_DEBUG_OUTPUT="$work/ld-$name" "$RT" "$@" "$prog" >"$name.out" 2>"$name.err" </dev/null
  status=$?
  cat "$work/ld-$name".* > "$name.ld" 2>/dev/null
  rm -f "$work/ld-$name".*
}

# expect <case> <status> <stdout> <loaded libraries> <libraries not loaded>
expect() {
  name=$1
  if [ "$status" != "$2" ]; then echo "FAIL $name: status $status, expected $2"; fail=1; fi
  if [ "$(cat "$name.out")" != "$3" ]; then
    echo "FAIL $name: stdout '$(cat "$name.out")', expected '$3'"; fail=1
  fi
  if ! grep -q 'file=libSDL-1' "$name.ld"; then echo "FAIL $name: no loader log"; fail=1; fi
  for lib in $4; do
    grep -q "file=$lib[-.]" "$name.ld" || { echo "FAIL $name: $lib was not loaded"; fail=1; }
  done
  for lib in $5; do
    grep -q "file=$lib[-.]" "$name.ld" && { echo "FAIL $name: $lib was loaded"; fail=1; }
  done
}

ALL="libSDL_image libSDL_gfx libSDL_ttf libSDL_mixer libSDL_net libsmpeg"

run bare one.ombsrc --nosound --nosocket --nodefaults
expect bare 0 1 "" "$ALL"
# Sound and sockets are opened at start unless switched off; the window
# needs none of the others.
run defaults one.ombsrc
expect defaults 0 1 "libSDL_mixer libSDL_net" "libSDL_image libSDL_gfx libSDL_ttf libsmpeg"
run image image.ombsrc --nosound --nosocket
expect image 0 "4 ff0000" "libSDL_image" "libSDL_gfx libSDL_ttf libSDL_mixer libSDL_net libsmpeg"
run zoom zoom.ombsrc --nosound --nosocket
expect zoom 0 "8 12" "libSDL_image libSDL_gfx" "libSDL_ttf libSDL_mixer libSDL_net libsmpeg"
run text text.ombsrc --nosound --nosocket
expect text 0 "0 1" "libSDL_ttf" "libSDL_image libSDL_gfx libSDL_mixer libSDL_net libsmpeg"
if [ -s text.err ]; then echo "FAIL text: stderr"; cat text.err; fail=1; fi
LOG_WHAT=files,bindings run video video.ombsrc --nosound --nosocket
expect video 0 "$(printf 'before\nafter 0')" "libsmpeg" "libSDL_image libSDL_gfx libSDL_ttf libSDL_mixer libSDL_net"
# smpeg did write, through the run-time's own routine.
grep -q "binding file [^ ]*libsmpeg[^ ]* .* to [^ ]*ombrun .*normal symbol .puts'" video.ld ||
  { echo "FAIL video: smpeg's puts is not the run-time's"; fail=1; }

# A picture library that cannot be opened (a file that is no library stands
# first on the search path): the load fails with the loader's reason, once,
# and the program goes on.
image_lib=$(sed -n 's/.*file=\(libSDL_image[^ ]*\) .*/\1/p' image.ld | head -1)
if [ -z "$image_lib" ]; then
  echo "FAIL broken: the picture library's file name is not in the loader's log"; fail=1
else
  mkdir broken
  echo "not a library" > "broken/$image_lib"
  printf 'print loadimage("red.png", 1)\nprint loadimage("red.png", 2)\nprint "on"\n' > twice.ombsrc
  LD_LIBRARY_PATH="$work/broken" "$RT" --nosound --nosocket twice.ombsrc >broken.out 2>broken.err </dev/null
  status=$?
  [ "$status" = 0 ] || { echo "FAIL broken: status $status"; fail=1; }
  [ "$(cat broken.out)" = "$(printf -- '-1\n-1\non')" ] || { echo "FAIL broken: stdout"; cat broken.out; fail=1; }
  n=$(grep -c "^VODizadad error - can't load a library: .*broken/$image_lib" broken.err)
  [ "$n" = 1 ] || { echo "FAIL broken: $n loader messages"; cat broken.err; fail=1; }
  n=$(grep -c "^Can't load image red.png: .*broken/$image_lib" broken.err)
  [ "$n" = 2 ] || { echo "FAIL broken: $n load reports with the reason"; cat broken.err; fail=1; }
fi

[ $fail = 0 ] && echo "libraries on first use: all passed"
exit $fail
