// libmmlock: cross-process monitor locks. Each monitor (product name, serial
// number) has three machine-wide mutexes, "Order", "Short" and "Long"; short
// processes exclude each other, a long process excludes everything.
//
// Conventions of every export below: plain C linkage, nothing is raised; texts
// are NUL-terminated UTF-8; the first text names the calling application and
// is not used. Results are 0 or one of the negative codes below. A lock is
// owned by the thread that took it and must be undone by that thread; the same
// thread may take one lock several times, each needing its unlock. A thread or
// process that ends frees every lock it held. MMLInit once per process first.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MMLOCK_EXPORT __attribute__((visibility("default")))

#define MML_OK 0
#define MML_FAILED ((int32_t)0x80000000)
#define MML_LONG_LOCKED ((int32_t)0x8000000E)   // the long lock is held elsewhere
#define MML_SHORT_LOCKED ((int32_t)0x8000000F)  // the short lock is held elsewhere, no wait asked

// Library version, major in the highest byte: 1.0.1.0 gives 0x01000100.
MMLOCK_EXPORT uint32_t MMLVersion(void);
// Makes the process's lock registry unless it exists; 0.
MMLOCK_EXPORT int32_t MMLInit(void);
// Forgets the registry; locks still held stay held by their threads, whose
// unlocks still free them, before the next MMLInit or after it. So do the
// locks that calls waiting at that moment take later. MML_FAILED when there
// is none.
MMLOCK_EXPORT int32_t MMLRelease(void);

// Waits without limit; MML_FAILED when it cannot be had.
MMLOCK_EXPORT int32_t MMLOrderLock(char const* caller, char const* product, char const* serial);
MMLOCK_EXPORT int32_t MMLOrderUnlock(char const* caller, char const* product, char const* serial);
// MML_LONG_LOCKED when a long process runs; with wait non-zero waits for the
// short lock without limit, with 0 answers MML_SHORT_LOCKED when it is held.
MMLOCK_EXPORT int32_t MMLShortProcLock(char const* caller, char const* product, char const* serial, int32_t wait);
MMLOCK_EXPORT int32_t MMLShortProcUnlock(char const* caller, char const* product, char const* serial);
// MML_LONG_LOCKED when another long process runs; otherwise waits for the
// running short process and then holds both the long and the short lock.
MMLOCK_EXPORT int32_t MMLLongProcLock(char const* caller, char const* product, char const* serial);
MMLOCK_EXPORT int32_t MMLLongProcUnlock(char const* caller, char const* product, char const* serial);

#ifdef __cplusplus
}
#endif
