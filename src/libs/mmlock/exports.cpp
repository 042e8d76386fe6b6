// The MML* exports over the process's one lock registry.
#include <memory>
#include <mutex>

#include "lock_registry.h"
#include "mmlock/mmlock.h"

using namespace mmlock;

namespace {

// Guards only the pointer below, never a lock operation: a call waiting for a monitor lock doesn't
// hold it, so MMLInit and MMLRelease in other threads can still proceed.
std::mutex registryLock;
// Null until MMLInit and again after MMLRelease.
std::shared_ptr<CLockControl> registry;

// Hands out a counted copy, so a registry that MMLRelease drops meanwhile lives on until the
// caller is done with it.
std::shared_ptr<CLockControl> currentRegistry() {
    std::lock_guard<std::mutex> guard(registryLock);
    return registry;
}

// Fails on a null text and then leaves the key as it was; empty texts are accepted here.
bool makeKey(char const* product, char const* serial, Key* key) {
    if (!product || !serial) return false;
    *key = Key(product, serial);
    return true;
}

// Without a registry only locks taken before another user's MMLRelease
// remain to be freed.
bool release(std::shared_ptr<CLockControl> const& reg, Key const& key, Kind kind) {
    return reg ? reg->release(key, kind) : releaseCarriedOver(key, kind);
}

// Unlike the lock calls, does not fail merely because there is no registry; release() then looks
// among the carried-over locks.
int32_t unlockOne(char const* product, char const* serial, Kind kind) {
    Key key;
    if (!makeKey(product, serial, &key)) return MML_FAILED;
    return release(currentRegistry(), key, kind) ? MML_OK : MML_FAILED;
}

}  // namespace

extern "C" {

MMLOCK_EXPORT uint32_t MMLVersion(void) {
    // The library's version 1.0.1.0, packed as major.minor.build.revision.
    uint32_t const major = 1, minor = 0, build = 1, revision = 0;
    return (major << 24) | ((minor & 0xFF) << 16) | ((build & 0xFF) << 8) | (revision & 0xFFFF);
}

MMLOCK_EXPORT int32_t MMLInit(void) {
    std::lock_guard<std::mutex> guard(registryLock);
    // A repeated call keeps the existing registry and the locks recorded in it, and still answers
    // MML_OK.
    if (!registry) registry = std::make_shared<CLockControl>();
    return MML_OK;
}

MMLOCK_EXPORT int32_t MMLRelease(void) {
    std::shared_ptr<CLockControl> old;
    {
        std::lock_guard<std::mutex> guard(registryLock);
        if (!registry) return MML_FAILED;
        // Leaves the shared pointer null, so a second MMLRelease fails, and moves retire() out of
        // the guarded block.
        old.swap(registry);
    }
    // Calls still running on it keep it until they return; the holders'
    // unlocks must not wait for that.
    old->retire();
    return MML_OK;
}

MMLOCK_EXPORT int32_t MMLOrderLock(char const*, char const* product, char const* serial) {
    auto reg = currentRegistry();
    Key key;
    if (!reg || !makeKey(product, serial, &key)) return MML_FAILED;
    return reg->acquire(key, Kind::Order, true) == WaitResult::Acquired ? MML_OK : MML_FAILED;
}

MMLOCK_EXPORT int32_t MMLOrderUnlock(char const*, char const* product, char const* serial) {
    return unlockOne(product, serial, Kind::Order);
}

MMLOCK_EXPORT int32_t MMLShortProcLock(char const*, char const* product, char const* serial, int32_t wait) {
    auto reg = currentRegistry();
    Key key;
    if (!reg || !makeKey(product, serial, &key)) return MML_FAILED;
    // Holding the long lock for the length of this call proves no long process runs.
    switch (reg->acquire(key, Kind::Long, false)) {
        case WaitResult::Failed: return MML_FAILED;
        case WaitResult::Busy: return MML_LONG_LOCKED;
        case WaitResult::Acquired: break;
    }
    // Short is requested while Long is still held, so no long process can start between the check
    // and this step.
    WaitResult const result = reg->acquire(key, Kind::Short, wait != 0);
    // Runs before the result is looked at, so Long is given back whether Short was acquired, busy
    // or failed; on success the caller keeps Short alone.
    reg->release(key, Kind::Long);
    switch (result) {
        case WaitResult::Failed: return MML_FAILED;
        case WaitResult::Busy: return MML_SHORT_LOCKED;
        case WaitResult::Acquired: break;
    }
    return MML_OK;
}

MMLOCK_EXPORT int32_t MMLShortProcUnlock(char const*, char const* product, char const* serial) {
    return unlockOne(product, serial, Kind::Short);
}

MMLOCK_EXPORT int32_t MMLLongProcLock(char const*, char const* product, char const* serial) {
    auto reg = currentRegistry();
    Key key;
    if (!reg || !makeKey(product, serial, &key)) return MML_FAILED;
    // Long is only ever tried, never waited for, so a thread holding Short cannot block here
    // against one that holds Long and waits for Short.
    switch (reg->acquire(key, Kind::Long, false)) {
        case WaitResult::Failed: return MML_FAILED;
        case WaitResult::Busy: return MML_LONG_LOCKED;
        case WaitResult::Acquired: break;
    }
    // With Long already held, new short processes elsewhere get MML_LONG_LOCKED while this waits
    // for the running one to finish.
    if (reg->acquire(key, Kind::Short, true) == WaitResult::Acquired) return MML_OK;
    // Undoes the first step, so a failed call leaves neither lock behind.
    reg->release(key, Kind::Long);
    return MML_FAILED;
}

MMLOCK_EXPORT int32_t MMLLongProcUnlock(char const*, char const* product, char const* serial) {
    Key key;
    if (!makeKey(product, serial, &key)) return MML_FAILED;
    // One copy serves both releases, so they take the same route even if MMLRelease comes between
    // them.
    auto const reg = currentRegistry();
    bool const shortFreed = release(reg, key, Kind::Short);
    // Done as its own statement, not inside the && below, so Long is released even when freeing
    // Short failed.
    bool const longFreed = release(reg, key, Kind::Long);
    return shortFreed && longFreed ? MML_OK : MML_FAILED;
}

}  // extern "C"
