// Routines shared by the family files while a family is being filled in:
// the placeholder macro, the registry that tells placeholders apart from
// finished wrappers, and the routines that stay unimplemented for good.
#pragma once
#include "builtin.h"

// Remember that a routine is a placeholder (the registry is bounded; extra
// marks are ignored).  Returns true so it can seed a static initialiser.
bool markPlaceholder(BuiltinRoutine routine);
// True when the routine is a placeholder still waiting for its wrapper.
bool isPlaceholder(BuiltinRoutine routine);
// Number of placeholders marked so far.
int placeholderCount();

// A wrapper that is not written yet: it reports under its display name,
// drops its arguments and pushes 0.  Replace the line by the real wrapper.
#define OMB_NOT_YET(routine, display)        \
  static void routine() { notYet(display); } \
  [[maybe_unused]] static const bool routine##Pending = markPlaceholder(routine);

// Built-ins that are registered but deliberately do nothing (format,
// convbase, run): they report "not implemented yet" and push 0.
void basFormat();
void basConvBase();
void basRun();
