// A machine-wide named mutex with the ownership rules of a system mutex: it
// belongs to the thread that acquired it, that thread may acquire it again
// (each acquisition needs its release), and a holder that ends, thread or
// process, frees it.
// Linux form: one lock file per name, held with flock() on a descriptor of
// the acquiring thread, so other threads and processes are kept out by the
// kernel. Handles may be used from any thread; each call is thread-safe.
#pragma once

#include <memory>
#include <string>

#include "mmlock/lock_files.h"

namespace mmlock {

enum class WaitResult { Acquired, Busy, Failed };

class NamedMutex;

// One opened handle of a named mutex; many handles may name one mutex.
class MutexHandle {
public:
    ~MutexHandle();
    MutexHandle(MutexHandle const&) = delete;
    MutexHandle& operator=(MutexHandle const&) = delete;

    // Acquire: without limit when `wait`, else one try.
    WaitResult acquire(bool wait);
    // Release one acquisition of the calling thread; false when the calling
    // thread does not own the mutex.
    bool release();
    // Whether the ownership this handle's acquire() joined still stands: false
    // once its owner has released it all or has ended.
    bool stillHeld() const;

private:
    friend std::unique_ptr<MutexHandle> openNamedMutex(std::string const& name);
    explicit MutexHandle(std::shared_ptr<NamedMutex> mutex) : mutex_(std::move(mutex)) {}
    std::shared_ptr<NamedMutex> mutex_;
    unsigned long long ownership_ = 0;  // which ownership of the mutex acquire() joined
};

// Opens (creating when needed) the mutex of a name such as
// "Global\\MIRELO.ABC.123.Short"; null when its lock file cannot be made.
std::unique_ptr<MutexHandle> openNamedMutex(std::string const& name);

}  // namespace mmlock
