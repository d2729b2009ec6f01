// Wrapped classes and their objects: registration of classes and methods,
// method look-up through the superclass chain, object handles and their
// checks, and the end of an object through its destructor method.  Owns
// classList, objectList, nextClass, nextObject and me.
#include "class.h"

#include <cmath>
#include <cstring>

#include "builtin.h"
#include "error.h"
#include "node.h"
#include "stack.h"
#include "symbol.h"

WrappedClass *classList[CLASS_LIMIT];     // index 0 never used
WrappedObject *objectList[OBJECT_LIMIT];  // handle 0 is the null object, never an entry
int nextClass = 1;
int nextObject = 1;
int me = 0;

namespace {

struct ClassState {
  // Handles whose destructor method is running: a nested delete of the same
  // object must neither run it again nor free the entry under the outer one.
  bool dying[OBJECT_LIMIT] = {};
};

ClassState state;

inline bool validClass(int classIndex) {
  return classIndex > 0 && classIndex < nextClass && classIndex < CLASS_LIMIT &&
         classList[classIndex];
}

const char *className(int classIndex) {
  return validClass(classIndex) ? classList[classIndex]->name : "null";
}

// Nothing can run: take the call's arguments off and leave the one result
// every call promises.
void skipCall() {
  for (int i = 0; i < argCount && tos > 0; i++) dropTos();
  pushNumber(0);
}

WrappedMethod *lookUp(int classIndex, const char *name, int hash) {
  // The chain is walked at most once per class, so a superclass loop
  // cannot hang the look-up.
  for (int steps = 0; validClass(classIndex) && steps < CLASS_LIMIT; steps++) {
    WrappedMethod *m = findClassMethod(classIndex, name, hash);
    if (m) return m;
    classIndex = classList[classIndex]->super;
  }
  return nullptr;
}

}  // namespace

int hashVal(const char *text) {
  unsigned short h = 0;
  for (const unsigned char *p = (const unsigned char *)text; p && *p; p++)
    h = (unsigned short)(h * 31 + *p);
  return h % 1024;
}

int addClass(int superIndex, const char *name) {
  if (nextClass >= CLASS_LIMIT) {
    ePrintf(2, "addClass: reached class limit of %d", CLASS_LIMIT);
    return 0;
  }
  WrappedClass *c = (WrappedClass *)eMalloc(sizeof(WrappedClass));
  if (!c) return 0;
  c->name = eCopyString(name);
  if (!c->name) {
    eFree(c);
    return 0;
  }
  c->super = validClass(superIndex) ? superIndex : 0;
  c->lastMethod = nullptr;
  int index = nextClass;
  classList[index] = c;
  Symbol *s = addSymbol(name, nullptr, SYM_CLASS);
  if (s) s->klass = index;
  nextClass++;
  return index;
}

void addMethod(int classIndex, const char *name, MethodRoutine routine, int minArgs, int maxArgs) {
  if (!validClass(classIndex)) return;  // a class that could not be added
  WrappedMethod *m = (WrappedMethod *)eMalloc(sizeof(WrappedMethod));
  if (!m) return;
  m->name = eCopyString(name);
  if (!m->name) {
    eFree(m);
    return;
  }
  m->hash = hashVal(name);
  m->minArgs = minArgs;
  m->maxArgs = maxArgs;
  m->routine = routine;
  m->prior = classList[classIndex]->lastMethod;
  classList[classIndex]->lastMethod = m;
}

int findClass(const char *name) {
  for (int i = nextClass - 1; i > 0; i--)
    if (classList[i] && strcmp(classList[i]->name, name) == 0) return i;
  return -1;
}

WrappedMethod *findClassMethod(int classIndex, const char *name, int hash) {
  if (!validClass(classIndex)) return nullptr;
  for (WrappedMethod *m = classList[classIndex]->lastMethod; m; m = m->prior)
    if (m->hash == hash && strcmp(m->name, name) == 0) return m;
  return nullptr;
}

WrappedMethod *findMethod(int classIndex, const char *name) {
  return lookUp(classIndex, name, hashVal(name));
}

void runMethod(int classIndex, const char *name) {
  WrappedMethod *m = lookUp(classIndex, name, hashVal(name));
  if (!m || !m->routine) {
    ePrintf(2, "Can't find method %s.%s", className(classIndex), name);
    skipCall();
    return;
  }
  if (argCount < m->minArgs || argCount > m->maxArgs) {
    if (m->minArgs == m->maxArgs)
      ePrintf(2, "Method %s.%s expected %d args, not %d args", className(classIndex), name,
              m->minArgs, argCount);
    else
      ePrintf(2, "Method %s.%s expected %d to %d args, not %d args", className(classIndex), name,
              m->minArgs, m->maxArgs, argCount);
  }
  m->routine(classIndex, name);
}

Number addObject(int classIndex, int pointer) {
  int handle = 0;
  for (int h = 1; h < nextObject && h < OBJECT_LIMIT; h++) {
    if (!objectList[h]) {
      handle = h;
      break;
    }
  }
  if (!handle) {
    if (nextObject >= OBJECT_LIMIT) {
      ePrintf(2, "addObject: reached object limit of %d", OBJECT_LIMIT);
      return 0;
    }
    handle = nextObject;
  }
  WrappedObject *o = (WrappedObject *)eMalloc(sizeof(WrappedObject));
  if (!o) return 0;
  o->pointer = pointer;
  o->classIndex = classIndex;
  o->id = 0;
  objectList[handle] = o;
  if (handle == nextObject) nextObject++;
  return handle;
}

WrappedObject *checkHandle(Number handle) {
  if (handle == 0) return nullptr;
  if (!(handle > 0) || handle >= nextObject || handle != truncl(handle)) {
    ePrintf(2, "getObject: %lf is not a valid handle", (double)handle);
    return nullptr;
  }
  int h = (int)handle;
  if (!objectList[h]) {
    ePrintf(2, "getObject: %d is null (possibly destroyed)", h);
    return nullptr;
  }
  return objectList[h];
}

int getObject(Number handle) {
  WrappedObject *o = checkHandle(handle);
  return o ? o->pointer : 0;
}

void resolveMethod(int handle, const char *name) {
  if (handle == 0) {
    me = 0;
    ePrintf(2, "can't resolve method null.%s", name);
    skipCall();
    return;
  }
  WrappedObject *o = checkHandle(handle);
  if (!o) {
    skipCall();
    return;
  }
  me = o->pointer;
  runMethod(o->classIndex, name);
}

void runDestructor(int handle, int kind) {
  if (handle == 0) {  // the null object: nothing to end
    me = 0;
    return;
  }
  WrappedObject *o = checkHandle(handle);
  if (!o || state.dying[handle]) return;
  me = o->pointer;
  if (kind != 0) {
    const char *method = nullptr;
    if (kind == OpDelete) {
      method = "del";
    } else if (kind == OpDestroy) {
      method = "dtor";
    } else {
      ePrintf(2, "runDestructor: bad opcode of %d\n", kind);
    }
    if (method) {
      WrappedMethod *m = lookUp(o->classIndex, method, hashVal(method));
      if (!m || !m->routine) {
        if (kind == OpDelete)
          ePrintf(2, "runDestructor: can't find %s.delete method", className(o->classIndex));
        else
          ePrintf(2, "runDestructor: can't find %s.destroy method", className(o->classIndex));
      } else {
        // The destructor takes no arguments; its one result is dropped so
        // the caller's stack stays as it was.
        int savedCount = argCount;
        int base = tos;
        argCount = 0;
        state.dying[handle] = true;
        m->routine(o->classIndex, method);
        state.dying[handle] = false;
        argCount = savedCount;
        while (tos > base) dropTos();
      }
    }
  }
  eFree(objectList[handle]);
  objectList[handle] = nullptr;
}

int popPointer(int classIndex) {
  // Only a number or an object stands for a handle: a text is not read as
  // one, and a fraction is checked as written, not cut to an integer.
  Number handle = 0;
  if (tos > 0) {
    Variant *v = &stack[tos];
    if (v->datatype == DATA_REFERENCE) v = v->value.ref;
    if (v->datatype == DATA_NUMBER || v->datatype == DATA_OBJECT) {
      handle = popNumber();
    } else {
      dropTos();
    }
  } else {
    popNumber();  // reports the underflow
  }
  if (handle == 0) return 0;
  WrappedObject *o = checkHandle(handle);
  if (!o) return 0;
  for (int c = o->classIndex, steps = 0; validClass(c) && steps < CLASS_LIMIT; steps++) {
    if (c == classIndex) return o->pointer;
    c = classList[c]->super;
  }
  ePrintf(2, "popPointer: expected %s, not %s", className(classIndex), className(o->classIndex));
  return 0;
}

char **popStringList() {
  char *text = popString();
  if (!text) return nullptr;
  int items = 1;
  for (const char *p = text; *p; p++)
    if (*p == '|') items++;
  char **list = (char **)eMalloc(sizeof(char *) * (size_t)(items + 1));
  if (!list) {
    eFree(text);
    return nullptr;
  }
  int n = 0;
  const char *start = text;
  for (;;) {
    const char *end = strchr(start, '|');
    size_t length = end ? (size_t)(end - start) : strlen(start);
    char *item = (char *)eMalloc(length + 1);
    if (!item) break;
    memcpy(item, start, length);
    item[length] = '\0';
    list[n++] = item;
    if (!end) break;
    start = end + 1;
  }
  list[n] = nullptr;
  eFree(text);
  return list;
}

void freeStringList(char **list) {
  if (!list) return;
  for (char **p = list; *p; p++) eFree(*p);
  eFree(list);
}

int classSafeOnStack() { return 1; }

void resetClasses() {
  for (int i = 0; i < OBJECT_LIMIT; i++) {
    eFree(objectList[i]);
    objectList[i] = nullptr;
  }
  for (int i = 0; i < CLASS_LIMIT; i++) {
    WrappedClass *c = classList[i];
    if (!c) continue;
    for (WrappedMethod *m = c->lastMethod; m;) {
      WrappedMethod *prior = m->prior;
      eFree(m->name);
      eFree(m);
      m = prior;
    }
    eFree(c->name);
    eFree(c);
    classList[i] = nullptr;
  }
  nextClass = 1;
  nextObject = 1;
  me = 0;
  state = ClassState();
}
