#include "named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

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
    std::string const path;
    std::mutex lock;  // guards the three below
    pid_t owner = 0;
    int count = 0;
    int fd = -1;  // the owner's descriptor, holding the flock
};

namespace {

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
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.count > 0 && m.owner == self) {
            ++m.count;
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
    std::lock_guard<std::mutex> guard(m.lock);
    m.owner = self;
    m.count = 1;
    m.fd = fd;
    return WaitResult::Acquired;
}

bool MutexHandle::release() {
    NamedMutex& m = *mutex_;
    std::lock_guard<std::mutex> guard(m.lock);
    if (m.count == 0 || m.owner != currentThread()) return false;
    if (--m.count == 0) {
        flock(m.fd, LOCK_UN);
        close(m.fd);
        m.fd = -1;
        m.owner = 0;
    }
    return true;
}

}  // namespace mmlock
