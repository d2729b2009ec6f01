#!/bin/sh
# Socket built-ins against real peers on the loopback interface: a Python
# client pair talks to a program serving, a Python server to a program
# connecting (see socket_peers.py).
# usage: socket_peers.sh <ombrun> <tests dir>
exec timeout -k 5 60 /usr/bin/python3 "$2/cli/socket_peers.py" "$1"
