/*
 * Keeps one descriptor of the lock file open for the process, guarded by g_mutex, and tries
 * flock() on it without waiting. Opening, asking and closing all work on that descriptor, where -1
 * means no handle.
 */
#include "other_applications_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "mmlock/lock_files.h"

namespace tw7 {

namespace {

std::mutex g_mutex;
int g_descriptor = -1;

}  // namespace

std::string suppressionLockFile(std::string const& name) { return mmlock::preparedLockFilePath(name); }

SuppressionAttempt openSuppressionMutex() {
    std::lock_guard<std::mutex> lock(g_mutex);
    SuppressionAttempt attempt;
    if (g_descriptor >= 0) return attempt;
    std::string const file = suppressionLockFile();
    if (file.empty()) return attempt;
    // Read access is all flock() needs, so a file another account made serves.
    int const fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return attempt;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // The descriptor is kept even when flock() was refused, so holdsSuppressionMutex tells of the
    // handle and not of the lock; that difference shows in created alone.
    g_descriptor = fd;
    attempt.opened = true;
    attempt.created = rc == 0;
    return attempt;
}

bool holdSuppressionMutex() {
    // This call has let go of g_mutex before the next one takes it; std::mutex must not be locked
    // twice by one thread.
    openSuppressionMutex();
    return holdsSuppressionMutex();
}

bool holdsSuppressionMutex() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_descriptor >= 0;
}

void closeSuppressionMutex() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_descriptor < 0) return;
    ::close(g_descriptor);  // closing the descriptor ends the flock
    g_descriptor = -1;
}

}  // namespace tw7
