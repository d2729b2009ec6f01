// Libraries opened on their first use.  A program that never plays a sound,
// draws TrueType text, loads a picture, zooms one, plays a video or opens a
// socket never maps those libraries and the many they pull in, which is most
// of what starting the run-time would otherwise cost.  The engine calls their
// routines by their own names (see library_routines.h); the first call opens
// the library.
#pragma once
#include "library_routines.h"

#define OMB_LIBRARY_NAME(lib, file, ROUTINES) lib,
enum class Library { OMB_LAZY_LIBRARIES(OMB_LIBRARY_NAME) };
#undef OMB_LIBRARY_NAME

// Open the library now, if it is not open yet.  False when it cannot be
// opened (a message on standard error the first time, and SDL's error set):
// every routine of it then gives its failure value without doing anything.
bool loadLibrary(Library lib);

// Whether the library has been opened.  Routines that only ask for a state
// the library cannot have before it is opened (is the mixer open, was the
// font renderer started) ask this first, so they do not open it for nothing.
bool libraryLoaded(Library lib);

// Address of a routine of an opened library, null when it is not open.
void *libraryRoutine(Library lib, const char *name);
