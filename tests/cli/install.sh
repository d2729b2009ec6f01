#!/bin/sh
# Installing into a staging directory (DESTDIR) under a chosen prefix puts
# the run-time, the bind command, the game with its media and launcher, and
# the manual pages in place, all usable from there; uninstalling removes
# them and the game's directories, and leaves foreign files alone.
# usage: install.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
BUILD=$(dirname "$RT")
SRC=$(readlink -f "$2/..")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
check() { # check <name> <condition...>
  name=$1
  shift
  "$@" || { echo "FAIL $name"; fail=1; }
}

D=$work/stage
P=/opt/omb
DESTDIR=$D cmake --install "$BUILD" --prefix "$P" >install.log 2>&1 ||
  { echo "FAIL install:"; cat install.log; exit 1; }
R=$D$P
G=$R/lib/ombrel/kardux
for f in bin/ombrun bin/ombbind bin/kardux lib/ombrel/kardux/kardux; do
  check "$f executable" [ -x "$R/$f" ]
done
for f in fonts/Adve.ttf gfx/ball.bmp gfx/bat.bmp gfx/wall.bmp sfx/slingsht.wav sfx/target.wav sfx/deutschm.mid; do
  check "game file $f" [ -s "$G/$f" ]
done
check "nothing outside the prefix" [ "$(ls -A "$D")" = "opt" ]

# The game is the installed run-time with its program and tag appended.
size=$(wc -c <"$R/bin/ombrun" | tr -d ' ')
check "game tag" [ "$(tail -c 18 "$G/kardux")" = "$(printf '//%08d   bind' "$size")" ]
head -c "$size" "$G/kardux" | cmp -s - "$R/bin/ombrun" || { echo "FAIL game image"; fail=1; }
tail -c +$((size + 1)) "$G/kardux" | grep -q 'setcaption("KARDUX v0.2")' || { echo "FAIL game text"; fail=1; }

# Installed tools work from their place: the bind command finds the
# run-time beside it, and the launcher starts the game in its directory.
"$R/bin/ombrun" --version >v.out 2>&1
check "installed ombrun --version" grep -q "release  20070714" v.out
echo 'print "where "; dir()' >where.ombsrc
"$R/bin/ombbind" where.ombsrc where >bind.out 2>&1
check "installed ombbind: $(cat bind.out)" grep -q "bound to $R/bin/ombrun" bind.out
cp "$G/kardux" game.saved
cp where "$G/kardux"
(cd / && "$R/bin/kardux") >launch.out 2>&1
check "launcher runs in the game directory: $(cat launch.out)" grep -qx "where $G" launch.out
cp game.saved "$G/kardux"

# The manual pages render without warnings.
for page in ombrun ombbind; do
  m=$R/share/man/man1/$page.1
  check "$page.1 installed" [ -s "$m" ]
  warn=$(groff -man -Tutf8 -ww -z "$m" 2>&1)
  check "$page.1 renders cleanly: $warn" [ -z "$warn" ]
done

echo foreign >"$R/bin/other"
DESTDIR=$D sh "$SRC/scripts/uninstall.sh" "$BUILD" "$P" >uninstall.log 2>&1 ||
  { echo "FAIL uninstall:"; cat uninstall.log; fail=1; }
left=$(cd "$R" && find . ! -type d | sort | tr '\n' ' ')
check "uninstall leaves only foreign files: $left" [ "$left" = "./bin/other " ]
check "game directories removed" [ ! -e "$R/lib/ombrel" ]
check "shared directories kept" [ -d "$R/bin" ]

[ $fail = 0 ] && echo "install: all checks passed"
exit $fail
