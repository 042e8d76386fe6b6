#include "named_mutex.h"

#include "mmlock/lock_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace mmlock {

namespace {

constexpr char kGlobalPrefix[] = "Global\\";
constexpr char kLocalPrefix[] = "Local\\";

bool startsWith(std::string const& text, char const* prefix) { return text.rfind(prefix, 0) == 0; }

bool isDirectory(char const* path) {
    struct stat st {};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string machineFolder() {
    char const* tmp = std::getenv("TMPDIR");
    std::string base = isDirectory(tmp) ? std::string(tmp) : std::string("/tmp");
    return base + "/tintwise-locks";
}

// The folder must be a real directory (not a link someone planted); a fresh
// one is made sticky and writable by every account, like the temp folder.
bool ensureFolder(std::string const& folder, bool shared) {
    if (mkdir(folder.c_str(), shared ? 01777 : 0700) == 0) {
        if (shared) chmod(folder.c_str(), 01777);  // undo the umask
        return true;
    }
    struct stat st {};
    return errno == EEXIST && lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

std::string lockFolderFor(std::string const& name) {
    if (!startsWith(name, kGlobalPrefix)) {
        char const* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (isDirectory(runtime)) return std::string(runtime) + "/tintwise-locks";
    }
    return machineFolder();
}

std::string lockFileNameFor(std::string const& name) {
    std::string bare = name;
    if (startsWith(bare, kGlobalPrefix))
        bare.erase(0, sizeof kGlobalPrefix - 1);
    else if (startsWith(bare, kLocalPrefix))
        bare.erase(0, sizeof kLocalPrefix - 1);
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bare) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // "." and ".." would name folders; a leading dot is written escaped.
    if (!out.empty() && out[0] == '.') out.replace(0, 1, "%2E");
    return out;
}

std::string preparedLockFilePath(std::string const& name) {
    std::string const folder = lockFolderFor(name);
    std::string const file = lockFileNameFor(name);
    if (file.empty() || !ensureFolder(folder, folder == machineFolder())) return std::string();
    return folder + "/" + file;
}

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
    int fd = open(m.path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        fchmod(fd, 0644);  // others may open it to wait; fails harmlessly when not ours
    } else if (errno == EACCES) {
        fd = open(m.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);  // another account's file
    }
    if (fd < 0) return WaitResult::Failed;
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
