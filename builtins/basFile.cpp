// Built-in wrappers for file handles, file and directory operations and DATA.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basEof, "Eof")
OMB_NOT_YET(basFileExists, "FileExists")
OMB_NOT_YET(basFileCopy, "FileCopy")
OMB_NOT_YET(basFileMove, "FileMove")
OMB_NOT_YET(basFileRename, "FileRename")
OMB_NOT_YET(basFreeFile, "FreeFile")
OMB_NOT_YET(basKill, "Kill")
OMB_NOT_YET(basLoc, "Loc")
OMB_NOT_YET(basLof, "Lof")
OMB_NOT_YET(basReadByte, "ReadByte")
OMB_NOT_YET(basSeek, "Seek")
OMB_NOT_YET(basWriteByte, "WriteByte")
OMB_NOT_YET(basChDir, "ChDir")
OMB_NOT_YET(basDir, "Dir")
OMB_NOT_YET(basDirFirst, "DirFirst")
OMB_NOT_YET(basDirNext, "DirNext")
OMB_NOT_YET(basDirExists, "DirExists")
OMB_NOT_YET(basMkDir, "MkDir")
OMB_NOT_YET(basRmDir, "RmDir")
OMB_NOT_YET(basData, "Data")
OMB_NOT_YET(basRead, "Read")

const BuiltinRow fileBuiltins[] = {
    {"eof", basEof, 1, 0},
    {"fileexists", basFileExists, 1, 0},
    {"filecopy", basFileCopy, 2, 0},
    {"filemove", basFileMove, 2, 0},
    {"filerename", basFileRename, 2, 0},
    {"freefile", basFreeFile, 0, 0},
    {"kill", basKill, 1, 0},
    {"filedelete", basKill, 1, 0},
    {"loc", basLoc, 1, 0},
    {"lof", basLof, 1, 0},
    {"readbyte", basReadByte, 1, 0},
    {"rename", basFileRename, 2, 0},
    {"seek", basSeek, 1, 1},
    {"writebyte", basWriteByte, 2, 0},
    {"chdir", basChDir, 1, 0},
    {"dir", basDir, 0, 0},
    {"dir$", basDir, 0, 0},
    {"dirfirst", basDirFirst, 1, 0},
    {"dirnext", basDirNext, 0, 0},
    {"direxists", basDirExists, 1, 0},
    {"mkdir", basMkDir, 1, 0},
    {"rmdir", basRmDir, 1, 0},
    {"data", basData, 0, 255},
    {"read", basRead, 0, 1},
    {nullptr, nullptr, 0, 0},
};
