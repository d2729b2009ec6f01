#!/bin/sh
# loadbank and savebank on files no bank can hold or that are not files: a
# sparse file past the largest bank size and a directory are refused with
# the file's name, and the bank keeps what it had (nothing is allocated for
# the huge length).  Needs truncate (coreutils).
# usage: bank_files.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir adir
truncate -s 3G huge.bin || { echo "FAIL: truncate"; exit 1; }
cat >prog.ombsrc <<'PROG'
reservebank(1, 2)
poke(1, 0, 7)
print loadbank("huge.bin", 1); " "; sizebank(1); " "; peek(1, 0)
print loadbank("adir", 1); " "; sizebank(1); " "; peek(1, 0)
print savebank("adir", 1); " "; savebank("out.bin", 1); " "; loadbank("out.bin", 2); " "; deek(2, 0)
PROG
SDL_VIDEODRIVER=dummy "$RT" --nodebug prog.ombsrc >out.txt 2>err.txt
status=$?
printf 'debugger disabled\n-1 2 7\n-1 2 7\n-1 1 1 7\n' >want.txt
fail=0
[ "$status" = 0 ] || { echo "FAIL: status $status"; cat err.txt; fail=1; }
cmp -s want.txt out.txt || { echo "FAIL: stdout"; diff want.txt out.txt; fail=1; }
for text in "huge.bin not found Error" "adir not found Error"; do
  grep -q "Runtime error: $text" err.txt || { echo "FAIL: no report '$text'"; fail=1; }
done
[ $fail = 0 ] && echo "bank files: ok"
exit $fail
