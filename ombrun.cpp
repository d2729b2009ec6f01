// Process entry: the option scan, the information texts, engine start-up,
// the choice of the program source, and the hand-over to the parser.
// Owns the argument table cmdArgv/cmdArgc that the program sees.
#include "ombrun.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VODizadad.h"
#include "datafunction.h"
#include "dir.h"
#include "error.h"
#include "eval.h"
#include "membank.h"
#include "node.h"
#include "parser.h"
#include "stack.h"
#include "symbol.h"
#include "trace.h"

char *cmdArgv[CMD_ARGV_SLOTS];  // command line as the program sees it
int cmdArgc = 0;                // arguments kept by the option scan

static const char helpText[] =
    "Ombrel runtime(ombrun) release  %s\n"
    " syntax: ombrun [option] foo.ombsrc \n"
    " Options:\n"
    " --nosound  : disable sound\n"
    " --nosocket : disable socket commands\n"
    " --nodefaults : disable creation of default display\n"
    " --debug    : start the program step by step\n"
    " --version  : software version\n"
    " --license  : license of software\n"
    " --copyright: credits of software\n"
    " --help     : this help\n";

static const char licenseText[] = "Ombrel runtime(ombrun) is free software under the MIT License\n";
static const char copyrightText[] = "Ombrel runtime(ombrun) (c) the Ombrel authors\n";

int isOwnName(const char *name) {
  size_t n = name ? strlen(name) : 0;
  return n >= 6 && strcasecmp(name + n - 6, "ombrun") == 0;
}

void resetEntry() {
  for (char *&slot : cmdArgv) {
    free(slot);
    slot = nullptr;
  }
  cmdArgc = 0;
  nodebug = 0;
}

// Moves every slot up by one and puts the run-time's own name in front, so
// a program started under another name sees the command line of
// "ombrun <executable> <args>".  The count grows with the inserted name:
// otherwise the last word would lie past what argc/argv/command show.
static void rewriteForBoundProgram(int argc, char **argv) {
  for (int k = argc; k >= 0; k--)
    if (k + 1 < CMD_ARGV_SLOTS) argv[k + 1] = argv[k];
  argv[0] = eCopyString("ombrun");
  if (argv == cmdArgv && argc + 1 < CMD_ARGV_SLOTS) cmdArgc = argc + 1;
}

int interpret(int argc, char **argv) {
  argCountStack = newStack(32);
  blockStack = newStack(32);
  sharedStack = newStack(128);
  currentScope = nullptr;
  oldScopeP = 0;
  oldScope[0] = nullptr;

  initKeywords();
  initBuiltins();
  initConsts();

  int opened;
  bool ownName = isOwnName(argv[0]);
  if (ownName) {
    if (argc > 1 && !fileExist(argv[1])) {
      ePrintf(0, "%s: file not found ....\n", argv[1]);
      eShutdown(2);
    }
    opened = pushIncludeFile(argv[1], 0);
  } else {
    long offset = findBind(argv[0]);
    if (offset) {
      opened = pushIncludeFile(argv[0], (int)offset);
    } else {
      size_t n = strlen(argv[0]) + sizeof ".ombsrc";
      char *name = (char *)eMalloc(n);
      if (!name) return -1;
      snprintf(name, n, "%s.ombsrc", argv[0]);
      free(argv[argc]);
      argv[argc] = name;
      opened = pushIncludeFile(name, 0);
    }
  }
  if (!opened) {
    ePrintf(0, "File not found\n");
    return -1;
  }
  if (!ownName) rewriteForBoundProgram(argc, argv);

  yyparse();
  if (deferredCode) {
    eval(deferredCode);
    freeNode(deferredCode->left);
    freeNode(deferredCode->right);
    deferredCode->left = deferredCode->right = nullptr;
    freeNode(deferredCode);
    deferredCode = nullptr;
  }
  return 0;
}

int ombrunMain(int argc, char **argv) {
  remove(ERROR_FILE);

  int audio = 1, socket = 1, defaults = 1;
  int kept = 0;
  // Under its own name the table holds 32 words; under another name two
  // slots stay free for the rewrite that puts the run-time's name in front.
  int capacity = argc > 0 && isOwnName(argv[0]) ? CMD_ARGV_SLOTS : CMD_ARGS_KEPT_MAX;
  for (int a = 0; a < argc; a++) {
    const char *arg = argv[a];
    if (strcasecmp(arg, "--nodebug") == 0) {
      printf("debugger disabled\n");
      nodebug = 1;
    } else if (strcasecmp(arg, "--nodefaults") == 0) {
      defaults = 0;
    } else if (strcasecmp(arg, "--nosound") == 0) {
      audio = 0;
    } else if (strcasecmp(arg, "--nosocket") == 0) {
      socket = 0;
    } else if (strcasecmp(arg, "--version") == 0) {
      printf("Ombrel runtime(ombrun) release  %s\n", OMB_RELEASE);
      return 0;
    } else if (strcasecmp(arg, "--license") == 0) {
      fputs(licenseText, stdout);
      return 0;
    } else if (strcasecmp(arg, "--copyright") == 0) {
      fputs(copyrightText, stdout);
      return 0;
    } else if (strcasecmp(arg, "--help") == 0) {
      printf(helpText, OMB_RELEASE);
      return 0;
    }
    if (arg[0] == '-') continue;  // every option leaves the program's view
    // Words past the table's capacity are not seen by the program.
    if (kept >= capacity) continue;
    cmdArgv[kept++] = eCopyString(arg);
  }
  // A process started with an empty argument vector still needs a name in
  // slot 0: every later step reads it.
  if (kept == 0) cmdArgv[kept++] = eCopyString("");
  cmdArgc = kept;

  bool ownName = isOwnName(cmdArgv[0]);
  if (ownName && cmdArgc <= 1) {
    printf("Ombrel runtime (ombrun) syntax: ombrun program.ombsrc\n");
    return 0;
  }

  int result = initialize(audio, socket, defaults);
  selectDefaultFont();
  if (result != 0) {
    ePrintf(0, "error number %d. Please reinstall Ombrel.\n", result);
    fflush(stdout);
    return -1;
  }

  init_data();
  lvldir = 0;
  init_membank();

  if (cmdArgc < 2) cmdArgv[1] = eCopyString(cmdArgv[0]);
  if (cmdArgv[1][0] == '/') {
    const char *slash = strrchr(cmdArgv[1], '/');
    size_t len = (size_t)(slash - cmdArgv[1]);
    if (len > 0) {
      char *dir = (char *)eMalloc(len + 1);
      if (dir) {
        memcpy(dir, cmdArgv[1], len);
        dir[len] = '\0';
        if (chdir(dir) != 0) {
          // The program is still opened by its absolute name.
        }
        free(dir);
      }
    }
  }

  result = interpret(cmdArgc, cmdArgv);
  terminate();
  fflush(stdout);
  return result;
}
