// The executable's entry; the run itself lives in the ombrun unit so that
// tests can link the argument table and interpret() without this main.
#include "ombrun.h"

int main(int argc, char **argv) { return ombrunMain(argc, argv); }
