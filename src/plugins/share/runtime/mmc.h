// The monitor-communication library (libmmc_x64.so) as the plug-ins use it.
// Every reading or change of a connected monitor goes through one of its
// MmCtrl* functions, imported by name at link time: a module does not load
// without the library. The conventions the access layer relies on:
// - Identity: per-monitor functions take the serial number, then the product
//   name, as NUL-terminated UTF-8 texts.
// - Result: a signed 32-bit device status code; negative is a failure, and
//   the access layer checks it with tw7::checkMmError and an English
//   operation text ending in a period (runtime/mm_error.h).
// - MmCtrlSupported* answer non-zero when the monitor has the feature (no
//   status); each optional call is made only after its query.
// - Getters write through pointers the caller sets first; setters take
//   values; count queries (MmCtrlGetModeCount, MmCtrlGetSelfTargetCount)
//   answer the count itself and are used unchecked.
// - MmCtrlEnum* take positions 0, 1, 2, ... until a negative result.
// - Records pass by pointer in the layouts of the library's headers; handle
//   objects (MmCtrlCreateSelfCal*V5) are pointer-sized, 0 on failure, and
//   freed by the matching MmCtrlRelease* function.
// - MmCtrlEnterCriticalSection / MmCtrlExitCriticalSection are used only
//   through the monitor layer's scope guard.
#pragma once

#include <libmmc.h>
