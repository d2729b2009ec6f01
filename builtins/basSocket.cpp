// Built-in wrappers for TCP sockets.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basIsEnabledSock, "IsEnabledSock")
OMB_NOT_YET(basGetFreeSock, "GetFreeSock")
OMB_NOT_YET(basOpenSock, "OpenSock")
OMB_NOT_YET(basAcceptSock, "AcceptSock")
OMB_NOT_YET(basIsServerReady, "IsServerReady")
OMB_NOT_YET(basConnectSock, "ConnectSock")
OMB_NOT_YET(basIsClientReady, "IsClientReady")
OMB_NOT_YET(basCloseSock, "CloseSock")
OMB_NOT_YET(basReadSock, "ReadSock")
OMB_NOT_YET(basReadByteSock, "ReadByteSock")
OMB_NOT_YET(basReadLineSock, "ReadLineSock")
OMB_NOT_YET(basWriteSock, "WriteSock")
OMB_NOT_YET(basWriteByteSock, "WriteByteSock")
OMB_NOT_YET(basWriteLineSock, "WriteLineSock")
OMB_NOT_YET(basGetRemoteIP, "GetRemoteIP")
OMB_NOT_YET(basGetRemotePort, "GetRemotePort")
OMB_NOT_YET(basGetLocalIP, "GetLocalIP")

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
