// Opening the optional libraries on first use.  Each routine of
// library_routines.h is defined here as one jump through its own slot.  A
// slot first leads to the loader: it saves the argument registers, opens the
// routine's library, points every slot of that library at the real routine
// (or at a stand-in that gives the failure value when the library cannot be
// opened), restores the registers and jumps on, so the caller never knows.
// Owns the slots and the table of libraries.
#include "library_loader.h"

#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "library_routines.h"

#ifndef __x86_64__
#error "the routine slots are written for x86-64"
#endif

// ------------------------------------------------------------------ slots
// ombSlot_<name> holds where a call of <name> goes; it starts at
// ombFirst_<name>, which hands the slot's address to the loader.
#define OMB_DECLARE_SLOT(name, fail)                            \
  __attribute__((visibility("hidden"))) void ombFirst_##name(); \
  __attribute__((visibility("hidden"))) extern void *ombSlot_##name;
#define OMB_DEFINE_SLOT(name, fail) void *ombSlot_##name = (void *)&ombFirst_##name;
#define OMB_SLOTS_OF(lib, file, ROUTINES) ROUTINES(OMB_DECLARE_SLOT) ROUTINES(OMB_DEFINE_SLOT)

extern "C" {
OMB_LAZY_LIBRARIES(OMB_SLOTS_OF)
__attribute__((visibility("hidden"))) void *ombResolve(void **slot);
}

// The routine itself jumps through its slot (stack arguments and the return
// address stay where the caller put them); the first-call stub names the slot
// in r11, which no call passes anything in.
// clang-format off
#define OMB_TRAMPOLINE(name, fail)          \
  ".globl " #name "\n"                      \
  ".type " #name ", @function\n"            \
  ".p2align 4\n"                            \
  #name ":\n"                               \
  "  jmp *ombSlot_" #name "(%rip)\n"        \
  ".size " #name ", .-" #name "\n"          \
  ".hidden ombFirst_" #name "\n"            \
  ".type ombFirst_" #name ", @function\n"   \
  "ombFirst_" #name ":\n"                   \
  "  lea ombSlot_" #name "(%rip), %r11\n"   \
  "  jmp ombLazyEnter\n"
// clang-format on
#define OMB_TRAMPOLINES_OF(lib, file, ROUTINES) ROUTINES(OMB_TRAMPOLINE)

// The loader's entry: every register a call may pass an argument in (rax
// carries the vector count of a variadic call, r10 a static chain) is kept
// across ombResolve, which returns where the call goes.  On entry the stack
// is 8 bytes past a 16-byte boundary (the caller's return address); the
// frame below keeps ombResolve's call aligned.
asm(".pushsection .text\n"
    ".p2align 4\n"
    ".type ombLazyEnter, @function\n"
    "ombLazyEnter:\n"
    "  push %rbp\n"
    "  mov %rsp, %rbp\n"
    "  push %rdi\n"
    "  push %rsi\n"
    "  push %rdx\n"
    "  push %rcx\n"
    "  push %r8\n"
    "  push %r9\n"
    "  push %rax\n"
    "  push %r10\n"
    "  push %r11\n"
    "  sub $136, %rsp\n"
    "  movdqu %xmm0, 0(%rsp)\n"
    "  movdqu %xmm1, 16(%rsp)\n"
    "  movdqu %xmm2, 32(%rsp)\n"
    "  movdqu %xmm3, 48(%rsp)\n"
    "  movdqu %xmm4, 64(%rsp)\n"
    "  movdqu %xmm5, 80(%rsp)\n"
    "  movdqu %xmm6, 96(%rsp)\n"
    "  movdqu %xmm7, 112(%rsp)\n"
    "  mov %r11, %rdi\n"
    "  call ombResolve\n"
    "  mov %rax, 136(%rsp)\n"  // over the saved r11: popped as the target
    "  movdqu 0(%rsp), %xmm0\n"
    "  movdqu 16(%rsp), %xmm1\n"
    "  movdqu 32(%rsp), %xmm2\n"
    "  movdqu 48(%rsp), %xmm3\n"
    "  movdqu 64(%rsp), %xmm4\n"
    "  movdqu 80(%rsp), %xmm5\n"
    "  movdqu 96(%rsp), %xmm6\n"
    "  movdqu 112(%rsp), %xmm7\n"
    "  add $136, %rsp\n"
    "  pop %r11\n"
    "  pop %r10\n"
    "  pop %rax\n"
    "  pop %r9\n"
    "  pop %r8\n"
    "  pop %rcx\n"
    "  pop %rdx\n"
    "  pop %rsi\n"
    "  pop %rdi\n"
    "  pop %rbp\n"
    "  jmp *%r11\n"
    ".size ombLazyEnter, .-ombLazyEnter\n" OMB_LAZY_LIBRARIES(OMB_TRAMPOLINES_OF) ".popsection\n");

// ------------------------------------------------------------------ libraries
namespace {

struct Routine {
  const char *name;
  void **slot;
  long fail;  // what a call gives when the library cannot be opened
};

#define OMB_ROUTINE_ENTRY(name, fail) {#name, &ombSlot_##name, fail},
constexpr int kMostRoutines = 64;  // of one library
#define OMB_ROUTINE_TABLE(lib, file, ROUTINES)                   \
  const Routine routines##lib[] = {ROUTINES(OMB_ROUTINE_ENTRY)}; \
  static_assert(sizeof routines##lib / sizeof(Routine) <= kMostRoutines);
OMB_LAZY_LIBRARIES(OMB_ROUTINE_TABLE)

struct LazyLibrary {
  const char *file;
  const Routine *routines;
  int count;
  void *handle;   // once opened
  bool failed;    // could not be opened: its slots hold the stand-ins
  char why[512];  // the loader's reason, given again by every stand-in
};

#define OMB_LIBRARY_ENTRY(lib, file, ROUTINES) \
  {file, routines##lib, (int)(sizeof routines##lib / sizeof(Routine)), nullptr, false, {}},
LazyLibrary libraries[] = {OMB_LAZY_LIBRARIES(OMB_LIBRARY_ENTRY)};
constexpr int kLibraries = sizeof libraries / sizeof libraries[0];

// Opening is rare and may be asked for from a library's own thread.
std::mutex opening;

// The stand-ins of a library that could not be opened: SDL's error gets
// the reason again (a caller may report it), then the failure value.
template <size_t L, long Value>
long unavailable() {
  SDL_SetError("%s", libraries[L].why);
  return Value;
}

using StandIn = long (*)();
template <size_t... L>
constexpr std::array<std::array<StandIn, 2>, sizeof...(L)> standInTable(std::index_sequence<L...>) {
  return {{{&unavailable<L, 0>, &unavailable<L, -1>}...}};
}
// [library][0: gives 0, 1: gives -1]
constexpr auto standIns = standInTable(std::make_index_sequence<kLibraries>());

bool open(int lib) {
  LazyLibrary &l = libraries[lib];
  std::lock_guard<std::mutex> hold(opening);
  if (l.handle) return true;
  if (l.failed) return false;

  // Lazy binding, as when the library was loaded with the executable; the
  // library's own names stay out of the global scope.
  void *handle = dlopen(l.file, RTLD_LAZY | RTLD_LOCAL);
  void *found[kMostRoutines];
  bool complete = handle != nullptr;
  for (int i = 0; complete && i < l.count; i++) {
    dlerror();
    found[i] = dlsym(handle, l.routines[i].name);
    complete = found[i] != nullptr;
  }
  if (!complete) {
    const char *reason = dlerror();
    snprintf(l.why, sizeof l.why, "%s", reason ? reason : l.file);
    fprintf(stderr, "VODizadad error - can't load a library: %s\n", l.why);
    for (int i = 0; i < l.count; i++)
      *l.routines[i].slot = (void *)standIns[lib][l.routines[i].fail == -1];
    l.failed = true;
    SDL_SetError("%s", l.why);
    return false;
  }
  for (int i = 0; i < l.count; i++) *l.routines[i].slot = found[i];
  l.handle = handle;
  return true;
}

}  // namespace

extern "C" void *ombResolve(void **slot) {
  for (int lib = 0; lib < kLibraries; lib++) {
    const LazyLibrary &l = libraries[lib];
    for (int i = 0; i < l.count; i++)
      if (l.routines[i].slot == slot) {
        open(lib);
        return *slot;
      }
  }
  // Only the stubs above call here, each with its own slot.
  fprintf(stderr, "VODizadad error - no library routine at %p\n", (void *)slot);
  abort();
}

bool loadLibrary(Library lib) { return open((int)lib); }

bool libraryLoaded(Library lib) {
  std::lock_guard<std::mutex> hold(opening);
  return libraries[(int)lib].handle != nullptr;
}

void *libraryRoutine(Library lib, const char *name) {
  void *handle;
  {
    std::lock_guard<std::mutex> hold(opening);
    handle = libraries[(int)lib].handle;
  }
  return handle ? dlsym(handle, name) : nullptr;
}
