// TCP sockets over SDL_net: the table of 1023 socket slots (slot 0 unused),
// listening servers and connected streams, readiness checks, byte, block and
// line transfers, peer and local addresses.  Owns `SDLsock`.
#pragma once
#include <SDL_net.h>

#include <cstddef>

constexpr int SOCKETS = 1024;     // slots 1..1023 hold sockets
constexpr int SOCK_LINE = 1024;   // a received line holds at most SOCK_LINE - 1 bytes
constexpr int SOCK_ADDRESS = 20;  // "255.255.255.255\n" and its terminator fit

extern TCPsocket SDLsock[SOCKETS];  // open socket of each slot, null when empty

int isenabledsock();
int getfreesock();
int opensock(int port);
int acceptsock(int server);
int isserverready(int s);
int connectsock(const char *host, int port);
int isclientready(int s);
int closesock(int s);
// Receive at most `size` - 1 bytes into `buf` (a zero byte ends the text);
// `buf` always ends up terminated.  Returns the length stored, -1 on error.
int readsock(int s, char *buf, int size);
int readbytesock(int s);
// One line into `buf` (at least SOCK_LINE bytes), ending with the line feed,
// vertical tab or carriage return that ended it.  Returns its length, or -1
// when the slot is empty or receiving failed.
int readlinesock(int s, char *buf);
int writesock(int s, const char *text, int count);
int writebytesock(int s, int byte);
int writelinesock(int s, const char *text);
// Addresses as "a.b.c.d\n" into `buf` (at least SOCK_ADDRESS bytes); an empty
// text and -1 when there is none.
int getremoteip(int s, char *buf);
int getremoteport(int s);
int getlocalip(char *buf);

// Close every socket (shutdown and tests).
void closeAllSockets();
