#!/bin/sh
# The step debugger in a real window on a private Xvfb server, driven with
# keys as a user would: a run-time error opens the strip (key line, red
# description, listing with the red centre line), F4 watches a number, a
# text, a static and a dynamic array element and an unknown name, F6 steps
# to the next statement, F5 runs on with the program's screens and console
# settings as they were, `stop` shows the listing without a description, and
# Ctrl + C ends the program with status 2.  The strip's text is read back
# cell by cell against the run-time's font table.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: xvfb_debugger.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
TESTS=$(readlink -f "$2")
fail=0
. "$TESTS/cli/lib/xvfb.sh"
start_xvfb
. "$TESTS/cli/lib/strip.sh"

# Line numbers matter: the listing shows lines 8 to 10 around the error.
cat >prog.ombsrc <<'EOF'
setcaption("ombdebugtest")
ink(rgb(0, 0, 255))
bar(0, 0, 639, 479)
a = 1
b$ = "hello"
dim s[3]
s[2] = 42
dim d[]
d["k"] = "val"
x = 1 / 0
print "after"
pen(rgb(0, 255, 0))
paper(rgb(0, 0, 128))
autoback(40)
screenopen(3, 64, 64, 0, 0, 64, 64, 0)
screen(0)
print "settings"
stop()
print "after stop"
EOF

open_window prog.ombsrc ombdebugtest out.txt err.txt

# The error opens the strip.
wait_row 5 $RED "x = 1 / 0" || { echo "FAIL: the debugger did not open on the error"; fail=1; }
expect_row 0 $BLACK "F5 Run|F6 Step|F4 Watch|Ctrl+c Exit" "key line"
expect_row 1 $WHITE "Division by zero" "description"
expect_row 3 $WHITE 'dim d[]' "listing, two lines up"
expect_row 4 $WHITE 'd["k"] = "val"' "listing, one line up"
got=$(/usr/bin/convert shot.png -format '%[pixel:p{300,100}]' info:)
[ "$got" = "srgb(0,0,255)" ] || { echo "FAIL: the program's picture above the strip is $got"; fail=1; }
got=$(/usr/bin/convert shot.png -format '%[pixel:p{5,475}]' info:)
[ "$got" = "srgb(0,0,255)" ] || { echo "FAIL: the strip reaches the bottom edge ($got)"; fail=1; }
grep -q 'Division by zero' err.txt || { echo "FAIL: the report is missing"; fail=1; }
[ -s out.txt ] && { echo "FAIL: the program ran on before F5"; fail=1; }

# Watches: each one clears the strip and shows the prompt line, then the value.
watch a
expect_row 1 $WHITE ">a" "watch prompt"
expect_row 2 $WHITE "a:1" "watch of a number"
watch 'b$'
expect_row 2 $WHITE 'b$:hello' "watch of a text"
watch 's[2]'
expect_row 2 $WHITE "static array:indexes 1, elements 4" "static array header"
expect_row 3 $WHITE "s:42" "watch of a static element"
watch 'd["k"]'
expect_row 2 $WHITE "dinamic array:d:val" "watch of a dynamic element"
watch nothere
expect_row 2 $WHITE "nothere:not found" "watch of an unknown name"
expect_row 0 $BLACK "F5 Run|F6 Step|F4 Watch|Ctrl+c Exit" "key line after a watch"

# F6 steps: the debugger opens again before the next statement.
press F6
wait_row 5 $RED 'print "after"' || { echo "FAIL: F6 did not stop before the next statement ($(row 5 $RED))"; fail=1; }
expect_row 4 $WHITE "x = 1 / 0" "listing after a step"

# F5 runs on to the stop: no description, the listing centres on the stop.
press F5
# Without the description the listing starts one row higher.
wait_row 3 $RED "stop()" || { echo "FAIL: stop did not open the debugger ($(row 3 $RED))"; fail=1; }
expect_row 1 $WHITE "screen(0)" "listing two lines before the stop"
expect_row 2 $WHITE 'print "settings"' "listing one line before the stop"

# Ctrl + C ends the program with status 2 after the engine shutdown.
xdotool keydown Control_L keydown c
sleep 0.4
xdotool keyup c keyup Control_L
program_ends 5
[ "$status" = "2" ] || { echo "FAIL: exit status $status after Ctrl + C, expected 2"; cat err.txt; fail=1; }
printf 'after\nsettings\n' >expected.txt
cmp -s out.txt expected.txt || { echo "FAIL: standard output:"; cat out.txt; fail=1; }
grep -q 'after stop' out.txt && { echo "FAIL: the program ran past the stop"; fail=1; }

# The settings the debugger changes come back when it closes.
cat >restore.ombsrc <<'EOF'
setcaption("ombdebugrestore")
ink(rgb(0, 0, 255))
bar(0, 0, 639, 479)
pen(rgb(0, 255, 0))
paper(rgb(0, 0, 128))
autoback(40)
screenopen(3, 64, 64, 0, 0, 64, 64, 0)
screen(0)
y = 1 / 0
print pen(), paper(), screen(), autoback()
screenswap()
t0 = timer()
while timer() - t0 < 20000
  wait(20)
wend
EOF
open_window restore.ombsrc ombdebugrestore out2.txt err2.txt
wait_row 5 $RED "y = 1 / 0" || { echo "FAIL: the debugger did not open ($(row 5 $RED))"; fail=1; }
press F5
for _ in $(seq 30); do
  shot
  [ "$(/usr/bin/convert shot.png -format '%[pixel:p{5,420}]' info:)" = "srgb(0,0,255)" ] && break
  sleep 0.1
done
got=$(/usr/bin/convert shot.png -format '%[pixel:p{5,420}]' info:)
[ "$got" = "srgb(0,0,255)" ] || { echo "FAIL: the strip stayed after F5 ($got)"; fail=1; }
kill -TERM "$PROG_PID"
wait "$PROG_PID" 2>/dev/null
PROG_PID=
# 65280 = green pen, 128 = navy paper, current screen 0, period 40.
[ "$(tr -s '\t ' '  ' <out2.txt)" = "65280 128 0 40" ] || { echo "FAIL: settings after F5: $(cat out2.txt)"; fail=1; }

[ "$fail" = 0 ] && echo "xvfb debugger: all checks passed"
exit $fail
