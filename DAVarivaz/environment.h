// The C-library side of the program and environment built-ins: environment
// variables, the shell, the date and time texts and the processor clock.
// No state.
#pragma once

constexpr int CLOCK_TEXT_SIZE = 16;  // room for "mm-dd-yyyy" and "hh:mm:ss"

// Value of a variable, or "" when it is not set.
const char *environmentget(const char *name);
// Set or replace a variable: the C library's 0 or -1.
int environmentset(const char *name, const char *value);
// Run a command line through the system's command processor; its status is ignored.
void shellrun(const char *command);
// Local date as "%02d-%02d-%04d" (month, day, year) into out.
void datetext(char *out, int size);
// Local time as "%02d:%02d:%02d" into out.
void timetext(char *out, int size);
// Processor time used, in units of 826 microseconds.
long tickcount();
