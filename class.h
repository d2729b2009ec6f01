// Wrapped classes and objects: classes are named tables of C method routines
// with a superclass link, objects are numbered handles standing for a C
// pointer and its class.  Owns classList, objectList, nextClass, nextObject
// and me; the class table starts empty and is filled by addClass/addMethod.
#pragma once
#include "data.h"

constexpr int CLASS_LIMIT = 256;    // classList entries; index 0 unused
constexpr int OBJECT_LIMIT = 1024;  // objectList entries; handle 0 is the null object

// A method routine receives its class index and name; argCount and the value
// stack are set as for a built-in, and it pushes exactly one result.
typedef void (*MethodRoutine)(int classIndex, const char *name);

struct WrappedMethod {
  char *name;
  int hash;  // hashVal(name)
  int minArgs;
  int maxArgs;
  MethodRoutine routine;
  WrappedMethod *prior;  // the method added before it in the same class
};

struct WrappedClass {
  char *name;
  int super;                  // superclass index, 0 for none
  WrappedMethod *lastMethod;  // newest method; search runs newest first
};

struct WrappedObject {
  int pointer;  // the C object
  int classIndex;
  int id;
};

extern WrappedClass *classList[CLASS_LIMIT];     // classes by index
extern WrappedObject *objectList[OBJECT_LIMIT];  // objects by handle, null when free
extern int nextClass;                            // next free class index (starts at 1)
extern int nextObject;  // one past the highest handle given out (starts at 1)
extern int me;          // pointer of the object whose method runs, 0 at class level

int hashVal(const char *text);
int addClass(int superIndex, const char *name);
void addMethod(int classIndex, const char *name, MethodRoutine routine, int minArgs, int maxArgs);
int findClass(const char *name);
WrappedMethod *findMethod(int classIndex, const char *name);
WrappedMethod *findClassMethod(int classIndex, const char *name, int hash);
// Runs the method; when none can run its argCount arguments are dropped and
// 0 is pushed, so the caller always finds one result.
void runMethod(int classIndex, const char *name);
Number addObject(int classIndex, int pointer);
int getObject(Number handle);
// Check a nonzero handle; the object, or null after a report.
WrappedObject *checkHandle(Number handle);
// OpMethod/OpMethodCall after the arguments are pushed and argCount is set:
// set me, report a null handle, run the method on the object's class.
void resolveMethod(int handle, const char *name);
// kind: OpDelete, OpDestroy, or 0 to release the entry only.
void runDestructor(int handle, int kind);
int popPointer(int classIndex);
char **popStringList();
void freeStringList(char **list);
int classSafeOnStack();

// Forget every class and object (tests).
void resetClasses();
