#!/usr/bin/env python3
"""Real TCP peers for the socket built-ins, on the loopback interface.

Two runs of the run-time: as a server with two Python clients, and as a
client of a Python server.  Both sides check what they received: the
program prints what it read, the Python peers compare the exact bytes the
program sent.  Every socket has a time limit, so a fault fails, never hangs.

usage: socket_peers.py <ombrun>
"""
import os
import socket
import subprocess
import sys
import tempfile
import time

RUNTIME = os.path.abspath(sys.argv[1])
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, expected {want!r}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            break
        data += part
    return data


def start(workdir, name, text, *args):
    path = os.path.join(workdir, name)
    with open(path, "w") as f:
        f.write(text)
    return subprocess.Popen([RUNTIME, name, *args], cwd=workdir, env=ENV,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(proc, what):
    try:
        out, err = proc.communicate(timeout=15)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        failures.append(f"{what}: the program did not end")
    if proc.returncode != 0:
        failures.append(f"{what}: exit status {proc.returncode}")
    if err.strip():
        failures.append(f"{what}: unexpected standard error {err.decode('latin-1')!r}")
    return out.decode("latin-1").splitlines()


def connect(port):
    # The program opens its server after start-up: retry until it listens.
    deadline = time.time() + 10
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=10)
        except ConnectionRefusedError:
            if time.time() > deadline:
                raise
            time.sleep(0.05)


SERVER = r"""
port = val(argv(2))
srv = opensock(port)
print "server "; srv
a = 0
b = 0
t0 = timer()
while b = 0 and timer() - t0 < 10000
  if isserverready(srv) = 1 then
    if a = 0 then
      a = acceptsock(srv)
    else
      b = acceptsock(srv)
    end if
  end if
wend
print "clients "; a; " "; b; " "; getfreesock()
print "port "; getremoteport(a); " "; getremoteport(b)
l$ = readlinesock(a)
print "line "; len(l$); " "; left$(l$, 2); " "; asc(right$(l$, 1))
print "sent "; writelinesock(a, "ok")
print "bytes "; readbytesock(b); " "; readbytesock(b); " "; readbytesock(b)
while isclientready(b) = 0
wend
print "block "; readsock(b, 100)
print "sent "; writesock(b, "block-data", 5); " "; writebytesock(b, -1)
' a line longer than a line can hold comes in two pieces
l$ = readlinesock(b)
print "long "; len(l$); " "; asc(right$(l$, 1))
l$ = readlinesock(b)
print "rest "; len(l$); " "; asc(right$(l$, 1))
' client a has gone: the end of its stream is seen, then an empty read
while isclientready(a) = 0
wend
print "closed ["; readsock(a, 10); "]"
' client b ends in mid-line: the line read so far comes back
print "partial "; readlinesock(b)
print closesock(a); closesock(b); closesock(srv); " "; getfreesock()
"""

CLIENT = r"""
port = val(argv(2))
c = connectsock("localhost", port)
print "client "; c
r$ = getremoteip(c)
print "peer "; left$(r$, len(r$) - 1); " "; getremoteport(c) = port
l$ = readlinesock(c)
print "line "; len(l$); " "; left$(l$, 5)
print "sent "; writelinesock(c, "ok")
print "bytes "; readbytesock(c); " "; readbytesock(c)
print "sent "; writesock(c, "abcdef", 4); " "; writebytesock(c, 511)
while isclientready(c) = 0
wend
print "block "; readsock(c, 4); " "; readsock(c, 100)
' a zero byte ends the text read
while isclientready(c) = 0
wend
z$ = readsock(c, 100)
print "zero "; z$; " "; len(z$)
while isclientready(c) = 0
wend
print "closed ["; readsock(c, 10); "]"
print closesock(c)
"""


def program_as_server(workdir):
    port = free_port()
    proc = start(workdir, "server.ombsrc", SERVER, str(port))
    try:
        a = connect(port)
        # The second client connects once the first is queued first.
        time.sleep(0.1)
        b = connect(port)
        a.sendall(b"hi\n")
        check("writelinesock bytes", recv_exact(a, 3), b"ok\r")
        b.sendall(bytes([1, 200, 65]))
        time.sleep(0.1)
        b.sendall(b"xyz")
        check("writesock bytes", recv_exact(b, 5), b"block")
        check("writebytesock byte", recv_exact(b, 1), b"\xff")
        b.sendall(b"x" * 1100 + b"\n")
        ports = (a.getsockname()[1], b.getsockname()[1])
        a.close()
        time.sleep(0.1)
        b.sendall(b"part")
        time.sleep(0.1)
        b.close()
    except OSError as e:
        failures.append(f"server run: {e}")
        ports = (0, 0)
    got = finish(proc, "server run")
    check("server output", got, [
        "server 1",
        "clients 2 3 4",
        f"port {ports[0]} {ports[1]}",
        "line 3 hi 10",
        "sent 2",
        "bytes 1 -56 65",
        "block xyz",
        "sent 5 1",
        "long 1023 120",
        "rest 78 10",
        "closed []",
        "partial part",
        "000 1",
    ])


def program_as_client(workdir):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(10)
    port = listener.getsockname()[1]
    proc = start(workdir, "client.ombsrc", CLIENT, str(port))
    try:
        conn, _ = listener.accept()
        conn.settimeout(10)
        conn.sendall(b"hello\n")
        check("writelinesock bytes", recv_exact(conn, 3), b"ok\r")
        conn.sendall(bytes([0x80, 0x7F]))
        check("writesock and writebytesock bytes", recv_exact(conn, 5), b"abcd\xff")
        conn.sendall(b"blockdata")
        time.sleep(0.2)
        conn.sendall(b"ab\x00cd")
        time.sleep(0.2)
        conn.close()
    except OSError as e:
        failures.append(f"client run: {e}")
    listener.close()
    got = finish(proc, "client run")
    check("client output", got, [
        "client 1",
        "peer 127.0.0.1 1",
        "line 6 hello",
        "sent 2",
        "bytes -128 127",
        "sent 4 1",
        "block bloc kdata",
        "zero ab 2",
        "closed []",
        "0",
    ])


with tempfile.TemporaryDirectory() as work:
    program_as_server(work)
    program_as_client(work)

for f in failures:
    print("FAIL:", f)
if not failures:
    print("socket peers: all checks passed")
sys.exit(1 if failures else 0)
