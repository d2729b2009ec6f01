// The run-time's entry: the argument table the program sees and interpret(),
// which registers the predefined names, opens the program and parses it.
#pragma once

constexpr int CMD_ARGV_SLOTS = 32;
// Arguments kept by the option scan under another name than the run-time's:
// two slots stay free for the rewrite a bound program's start makes.
constexpr int CMD_ARGS_KEPT_MAX = CMD_ARGV_SLOTS - 2;

extern char *cmdArgv[CMD_ARGV_SLOTS];  // command line as the program sees it
extern int cmdArgc;                    // arguments kept by the option scan

#define OMB_RELEASE "20070714"

// Last six characters of the name equal "ombrun", ignoring case.
int isOwnName(const char *name);
int interpret(int argc, char **argv);
// The whole run: option scan, engine start-up, the program, shutdown.
int ombrunMain(int argc, char **argv);
// Restore the start-up state of the entry unit (tests).
void resetEntry();
