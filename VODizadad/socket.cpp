// TCP sockets over SDL_net.  Every socket a program holds lives in one slot
// of `SDLsock`; a slot is filled by opensock, connectsock or acceptsock and
// emptied by closesock, by a transfer error, by a failed readiness check and
// at shutdown.  Receives block; programs poll with isclientready first.
#include "socket.h"

#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "VODizadad.h"
#include "common.h"

TCPsocket SDLsock[SOCKETS];  // open socket of each slot, null when empty

namespace {

// A slot number the program gave that holds no socket: the call fails
// quietly (the wrapper reports it) and no other slot is touched.
int noSocket() {
  error_description = "VODizadad error - socket: no such socket ";
  error_type = 1;
  return -1;
}

TCPsocket slotSocket(int s) { return s >= 1 && s < SOCKETS ? SDLsock[s] : nullptr; }

// Lowest empty slot, or 0 when every slot is in use.
int freeSlot() {
  for (int s = 1; s < SOCKETS; s++)
    if (!SDLsock[s]) return s;
  return 0;
}

int tableFull() {
  error_description = "VODizadad error - socket: no free socket ";
  error_type = 1;
  return -1;
}

// A transfer error ends the connection: the socket goes and its slot empties.
void drop(int s) {
  SDLNet_TCP_Close(SDLsock[s]);
  SDLsock[s] = nullptr;
}

// The descriptor of a socket: the library's socket record (SDL_net 1.2)
// starts with its ready flag, then the descriptor.
int descriptor(TCPsocket sock) {
  int fd;
  memcpy(&fd, reinterpret_cast<const char *>(sock) + sizeof(int), sizeof fd);
  return fd;
}

// The library's check is a select(), which aborts the program for a
// descriptor at or past FD_SETSIZE: a table filled with sockets gets there.
// Such a socket is polled instead, with the same answers (an ended stream or
// an error reads as ready).
int pollOne(int fd) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do n = poll(&p, 1, 1);
  while (n < 0 && errno == EINTR);
  if (n < 0 || (n > 0 && (p.revents & POLLNVAL))) return -1;
  return n > 0 ? 1 : 0;
}

// One wait of at most 1 ms on a one-socket set.
int ready(int s) {
  TCPsocket sock = slotSocket(s);
  if (!sock) return noSocket();
  int result = -1;
  if (int fd = descriptor(sock); fd >= FD_SETSIZE) {
    result = pollOne(fd);
  } else {
    SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
    if (set && SDLNet_TCP_AddSocket(set, sock) != -1 && SDLNet_CheckSockets(set, 1) != -1)
      result = SDLNet_SocketReady(sock) ? 1 : 0;
    if (set) SDLNet_FreeSocketSet(set);
  }
  if (result == -1) {
    drop(s);
    error_description = "VODizadad error - socket: SDLNet_CheckSockets ";
    error_type = 1;
  }
  return result;
}

// Send all of `data`; on a short send the connection is dropped.  Returns
// the bytes sent, or -1 when the library refused the send outright.
int sendAll(int s, const void *data, int length) {
  int sent = SDLNet_TCP_Send(SDLsock[s], data, length);
  if (sent < length || sent < 0) {
    drop(s);
    error_description = "VODizadad error - socket: SDLNet_TCP_Send ";
    error_type = 1;
  }
  return sent;
}

// The library's text for the failure just seen.  Its resolver and its peer
// query fail without setting one, which would leave an older, unrelated
// text in place: callers clear it first, so such a failure shows none.
const char *libraryError() {
  const char *text = SDLNet_GetError();
  return text ? text : "";
}

// Networking brought up at start-up ignores SIGPIPE; with it left off
// (--nosocket) the routines still work, and a send to a peer that has gone
// must fail as a send error rather than end the program.
void ignoreBrokenPipes() {
  if (!enabledsock) signal(SIGPIPE, SIG_IGN);
}

void formatAddress(char *buf, Uint32 host) {
  const Uint8 *b = (const Uint8 *)&host;  // network order: first number first
  snprintf(buf, SOCK_ADDRESS, "%d.%d.%d.%d\n", b[0], b[1], b[2], b[3]);
}

// Resolve `host` (none: the wildcard address of a server) and open a socket
// in the lowest free slot.  Returns the slot, 0 when opening failed, -1 when
// every slot is in use or the name cannot be resolved.
int openInSlot(const char *host, int port, const char *description, const char *format) {
  int s = freeSlot();
  if (!s) return tableFull();
  IPaddress ip;
  SDL_ClearError();
  if (SDLNet_ResolveHost(&ip, host, (Uint16)port) == -1)
    return engineError(description, format, libraryError());
  ignoreBrokenPipes();
  SDLsock[s] = SDLNet_TCP_Open(&ip);
  return SDLsock[s] ? s : 0;
}

}  // namespace

int isenabledsock() { return enabledsock; }

int getfreesock() {
  int s = freeSlot();
  return s ? s : tableFull();
}

int opensock(int port) {
  return openInSlot(nullptr, port, "VODizadad error - openSock: SDLNet_ResolveHost  ",
                    "VODizadad error - openSock: SDLNet_ResolveHost: %s\n");
}

int acceptsock(int server) {
  TCPsocket sock = slotSocket(server);
  if (!sock) return noSocket();
  int s = freeSlot();
  if (!s) return tableFull();
  ignoreBrokenPipes();
  SDLsock[s] = SDLNet_TCP_Accept(sock);
  return SDLsock[s] ? s : 0;
}

int isserverready(int s) { return ready(s); }

int isclientready(int s) { return ready(s); }

int connectsock(const char *host, int port) {
  return openInSlot(host ? host : "", port, "VODizadad error - connectSock: SDLNet_ResolveHost ",
                    "VODizadad error - connectSock: SDLNet_ResolveHost: %s\n");
}

int closesock(int s) {
  if (s < 1 || s >= SOCKETS) return noSocket();
  if (SDLsock[s]) drop(s);
  return 0;
}

int readsock(int s, char *buf, int size) {
  buf[0] = '\0';
  if (!slotSocket(s)) return noSocket();
  if (size <= 1) return 0;
  int got = SDLNet_TCP_Recv(SDLsock[s], buf, size - 1);
  if (got < 0) {
    drop(s);
    error_description = "VODizadad error - readSock: SDLNet_TCP_Recv ";
    error_type = 1;
    return -1;
  }
  buf[got] = '\0';
  return (int)strlen(buf);
}

int readbytesock(int s) {
  if (!slotSocket(s)) return noSocket();
  Sint8 byte = 0;
  int got = SDLNet_TCP_Recv(SDLsock[s], &byte, 1);
  if (got == 1) return byte;
  // An ended stream leaves the slot to the program, as readsock does.
  if (got < 0) drop(s);
  error_description = "VODizadad error - readByteSock: SDLNet_TCP_Recv ";
  error_type = 1;
  return -1;
}

int readlinesock(int s, char *buf) {
  buf[0] = '\0';
  if (!slotSocket(s)) return noSocket();
  int n = 0;
  while (n < SOCK_LINE - 1) {
    char c = 0;
    int got = SDLNet_TCP_Recv(SDLsock[s], &c, 1);
    if (got != 1) {
      // What arrived before the end or the failure is the line.
      if (got < 0) drop(s);
      break;
    }
    if (c == '\0') continue;
    buf[n++] = c;
    if (c == '\n' || c == '\v' || c == '\r') break;
  }
  buf[n] = '\0';
  return n;
}

int writesock(int s, const char *text, int count) {
  if (!slotSocket(s)) return noSocket();
  int length = text ? (int)strnlen(text, (size_t)(count > 0 ? count : 0)) : 0;
  int sent = sendAll(s, text, length);
  return sent < length ? -1 : sent;
}

int writebytesock(int s, int byte) {
  if (!slotSocket(s)) return noSocket();
  Uint8 b = (Uint8)(Uint16)byte;
  return sendAll(s, &b, 1) == 1 ? 1 : -1;
}

// The text and its carriage return go out in one send, so the end of the
// line never waits behind the text for an acknowledgement.
int writelinesock(int s, const char *text) {
  if (!slotSocket(s)) return noSocket();
  std::string line(text ? text : "");
  if (line.size() > 0x7ffffffeu) line.resize(0x7ffffffe);
  int length = (int)line.size();
  line += '\r';
  int sent = sendAll(s, line.data(), length + 1);
  return sent < length ? -1 : length;
}

int getremoteip(int s, char *buf) {
  buf[0] = '\0';
  TCPsocket sock = slotSocket(s);
  if (!sock) return noSocket();
  SDL_ClearError();
  IPaddress *peer = SDLNet_TCP_GetPeerAddress(sock);
  if (!peer)
    return engineError("VODizadad error - getRemoteIp: SDLNet_TCP_GetPeerAddress ",
                       "VODizadad error - getRemoteIp: SDLNet_TCP_GetPeerAddress: %s\n",
                       libraryError());
  formatAddress(buf, peer->host);
  return 0;
}

int getremoteport(int s) {
  TCPsocket sock = slotSocket(s);
  if (!sock) return noSocket();
  SDL_ClearError();
  IPaddress *peer = SDLNet_TCP_GetPeerAddress(sock);
  if (!peer)
    return engineError("VODizadad error - getRemotePort: SDLNet_TCP_GetPeerAddress ",
                       "VODizadad error - getRemotePort: SDLNet_TCP_GetPeerAddress: %s\n",
                       libraryError());
  return SDLNet_Read16(&peer->port);
}

int getlocalip(char *buf) {
  buf[0] = '\0';
  char name[256];
  if (gethostname(name, sizeof name) != 0) return -1;
  name[sizeof name - 1] = '\0';
  IPaddress ip;
  SDL_ClearError();
  if (SDLNet_ResolveHost(&ip, name, 0) == -1)
    return engineError("VODizadad error getLocalIp: Can't resolve host ",
                       "VODizadad error getLocalIp: Can't resolve host \"%s\"\n%s\n", name,
                       libraryError());
  formatAddress(buf, ip.host);
  return 0;
}

void closeAllSockets() {
  for (int s = 1; s < SOCKETS; s++)
    if (SDLsock[s]) drop(s);
}
