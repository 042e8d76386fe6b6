#include "named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace mmlock {

namespace {

pid_t currentThread() { return gettid(); }

}  // namespace

// The process's one record of a named mutex, shared by all its handles.
class NamedMutex {
public:
    explicit NamedMutex(std::string path) : path(std::move(path)) {}
    ~NamedMutex() {
        if (fd >= 0) close(fd);  // still owned: the lock ends with the record
    }
    // Ends the current ownership when `thread` has it, however many times it
    // acquired.
    void freeIfOwnedBy(pid_t thread) {
        std::lock_guard<std::mutex> guard(lock);
        if (count > 0 && owner == thread) endOwnership();
    }
    void endOwnership() {
        flock(fd, LOCK_UN);
        close(fd);  // a waiter blocked in flock() wakes, here or in another process
        fd = -1;
        owner = 0;
        count = 0;
    }

    std::string const path;
    std::mutex lock;  // guards the four below
    pid_t owner = 0;
    int count = 0;
    int fd = -1;  // the owner's descriptor, holding the flock
    unsigned long long ownerships = 0;  // how many times the mutex went from free to owned
};

namespace {

// The mutexes the calling thread owns. The kernel drops a process's flocks
// when it ends, not a thread's: this thread-local's destructor frees what the
// thread still holds when it ends. Being a thread-local with a destructor, it
// also keeps the library mapped past a dlclose until the thread has ended
// (the C runtime counts such destructors per library), so the hook never
// runs unmapped code. It touches only the records it shares, never this
// library's statics, which an exit may already have destroyed.
class ThreadOwnership {
public:
    ~ThreadOwnership() {
        pid_t const self = currentThread();
        for (auto& mutex : owned_) mutex->freeIfOwnedBy(self);
    }
    void add(std::shared_ptr<NamedMutex> mutex) { owned_.push_back(std::move(mutex)); }
    void remove(NamedMutex const* mutex) {
        std::erase_if(owned_, [mutex](auto const& m) { return m.get() == mutex; });
    }

private:
    std::vector<std::shared_ptr<NamedMutex>> owned_;
};

// Made, and its hook registered, on the thread's first lock.
ThreadOwnership& ownedByThisThread() {
    thread_local ThreadOwnership owned;
    return owned;
}

std::mutex& tableLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::weak_ptr<NamedMutex>>& table() {
    static std::map<std::string, std::weak_ptr<NamedMutex>> t;
    return t;
}

}  // namespace

std::unique_ptr<MutexHandle> openNamedMutex(std::string const& name) {
    std::string const path = preparedLockFilePath(name);
    if (path.empty()) return nullptr;

    std::lock_guard<std::mutex> guard(tableLock());
    auto& slot = table()[path];
    std::shared_ptr<NamedMutex> mutex = slot.lock();
    if (!mutex) {
        mutex = std::make_shared<NamedMutex>(path);
        slot = mutex;
    }
    for (auto it = table().begin(); it != table().end();) {  // drop records no handle names
        it = it->second.expired() ? table().erase(it) : std::next(it);
    }
    return std::unique_ptr<MutexHandle>(new MutexHandle(std::move(mutex)));
}

MutexHandle::~MutexHandle() = default;

WaitResult MutexHandle::acquire(bool wait) {
    NamedMutex& m = *mutex_;
    pid_t const self = currentThread();
    ThreadOwnership& mine = ownedByThisThread();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.count > 0 && m.owner == self) {
            ++m.count;
            ownership_ = m.ownerships;
            return WaitResult::Acquired;
        }
    }
    // A descriptor of our own: flock() then keeps other threads of this
    // process out exactly as it keeps other processes out.
    // Never through a planted link, and without blocking on a planted pipe.
    int const flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = open(m.path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && errno == EACCES) fd = open(m.path.c_str(), O_RDONLY | flags);  // another account's file
    if (fd < 0) return WaitResult::Failed;
    if (!usableLockFile(fd)) {
        close(fd);
        return WaitResult::Failed;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool const busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? WaitResult::Busy : WaitResult::Failed;
    }
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.owner = self;
        m.count = 1;
        m.fd = fd;
        ownership_ = ++m.ownerships;
    }
    mine.add(mutex_);
    return WaitResult::Acquired;
}

bool MutexHandle::release() {
    NamedMutex& m = *mutex_;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.count == 0 || m.owner != currentThread()) return false;
        if (--m.count > 0) return true;
        m.endOwnership();
    }
    ownedByThisThread().remove(&m);  // the owner's own list: it has been made
    return true;
}

bool MutexHandle::stillHeld() const {
    std::lock_guard<std::mutex> guard(mutex_->lock);
    return mutex_->count > 0 && mutex_->ownerships == ownership_;
}

}  // namespace mmlock
