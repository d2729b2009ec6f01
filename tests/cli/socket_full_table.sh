#!/bin/sh
# A program filling the whole socket table (see socket_full_table.ombsrc).
# Its sockets need more descriptors than the usual soft limit of 1024.
# usage: socket_full_table.sh <ombrun> <tests dir>
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 1200 ]; then
  ulimit -n 1200 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null
fi
limit=$(ulimit -n)
if [ "$limit" != unlimited ] && [ "$limit" -lt 1100 ]; then
  echo "skipped: at most $limit descriptors"
  exit 0
fi
exec timeout -k 5 60 /usr/bin/python3 "$2/run_script.py" --runtime "$1" \
  --fixtures "$2/scripts/fixtures" "$2/cli/socket_full_table.ombsrc"
