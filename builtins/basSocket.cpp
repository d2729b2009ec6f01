// Built-in wrappers for TCP sockets.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
// Text results come back from the engine in buffers the wrapper owns.
#include "VODizadad.h"
#include "builtin.h"
#include "builtins/args.h"
#include "error.h"
#include "socket.h"
#include "stack.h"

namespace {

// Largest block one readsock asks the connection for: a receive returns at
// most what has arrived, and a count beyond this (up to what a String could
// hold) would only reserve memory that stays empty.
constexpr int kReadBlock = 1 << 20;

void pushSocketChecked(int result) {
  if (result == -1) ePrintf(2, "VODizadad socket Error \n");
  pushNumber(result);
}

}  // namespace

static void basIsEnabledSock() { pushSocketChecked(isenabledsock()); }

static void basGetFreeSock() { pushSocketChecked(getfreesock()); }

static void basOpenSock() { pushSocketChecked(opensock(popInt())); }

static void basAcceptSock() { pushSocketChecked(acceptsock(popInt())); }

static void basIsServerReady() { pushSocketChecked(isserverready(popInt())); }

// A host that cannot be resolved gives -1 without a report.
static void basConnectSock() {
  int port = popInt();
  char *host = popString();
  pushNumber(connectsock(host, port));
  eFree(host);
}

static void basIsClientReady() { pushSocketChecked(isclientready(popInt())); }

static void basCloseSock() { pushSocketChecked(closesock(popInt())); }

static void basReadSock() {
  int count = popInt();
  int s = popInt();
  if (count < 0) count = 0;
  if (count > kReadBlock) count = kReadBlock;
  char *buf = (char *)eMalloc((size_t)count + 1);
  if (!buf) return pushString("");
  readsock(s, buf, count + 1);
  pushOwnedString(buf);
}

static void basReadByteSock() { pushSocketChecked(readbytesock(popInt())); }

static void basReadLineSock() {
  char *buf = (char *)eMalloc(SOCK_LINE);
  int s = popInt();
  if (!buf) return pushString("");
  readlinesock(s, buf);
  pushOwnedString(buf);
}

static void basWriteSock() {
  int count = popInt();
  char *text = popString();
  int s = popInt();
  pushSocketChecked(writesock(s, text, count));
  eFree(text);
}

static void basWriteByteSock() {
  int byte = popInt();
  int s = popInt();
  pushSocketChecked(writebytesock(s, byte));
}

static void basWriteLineSock() {
  char *text = popString();
  int s = popInt();
  pushSocketChecked(writelinesock(s, text));
  eFree(text);
}

static void basGetRemoteIP() {
  char address[SOCK_ADDRESS];
  getremoteip(popInt(), address);
  pushString(address);
}

static void basGetRemotePort() { pushSocketChecked(getremoteport(popInt())); }

static void basGetLocalIP() {
  char address[SOCK_ADDRESS];
  getlocalip(address);
  pushString(address);
}

const BuiltinRow socketBuiltins[] = {
    {"isenabledsock", basIsEnabledSock, 0, 0}, {"getfreesock", basGetFreeSock, 0, 0},
    {"opensock", basOpenSock, 1, 0},           {"acceptsock", basAcceptSock, 1, 0},
    {"isserverready", basIsServerReady, 1, 0}, {"connectsock", basConnectSock, 2, 0},
    {"isclientready", basIsClientReady, 1, 0}, {"closesock", basCloseSock, 1, 0},
    {"readsock", basReadSock, 2, 0},           {"readbytesock", basReadByteSock, 1, 0},
    {"readlinesock", basReadLineSock, 1, 0},   {"writesock", basWriteSock, 3, 0},
    {"writebytesock", basWriteByteSock, 2, 0}, {"writelinesock", basWriteLineSock, 2, 0},
    {"getremoteip", basGetRemoteIP, 1, 0},     {"getremoteport", basGetRemotePort, 1, 0},
    {"getlocalip", basGetLocalIP, 0, 0},       {nullptr, nullptr, 0, 0},
};
