/*
 * Turns raw inotify events into one callback per finished file. After open(), run() loops: it
 * sleeps in waitReadable(), sorts the events it read into pending_ (created, not yet closed) or a
 * local list, then hands that list to report(), which calls the delegate on the same thread.
 * interrupt() ends both waits through the eventfd, whose counter is not read anywhere here, so it
 * stays readable.
 */
#include "dir_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace inkprint {

namespace {

// A file created and not yet closed is reported after this long anyway
// (links, files kept open by their writer).
constexpr std::chrono::milliseconds kSettle{150};

}  // namespace

// Does not interrupt run(), so the watching thread must have left it before the object goes.
DirWatcher::~DirWatcher() {
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
}

bool DirWatcher::open(const std::string& folder, IWatchDirDelegate* delegate) {
    if (folder.empty() || inotify_ >= 0) return false;
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ >= 0 && wake_ >= 0)
        watch_ = inotify_add_watch(inotify_, folder.c_str(),
                                   IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
    // watch_ is still -1 if either descriptor failed, so this one test covers all three failures;
    // resetting both to -1 lets open() be tried again.
    if (watch_ < 0) {
        if (inotify_ >= 0) ::close(inotify_);
        if (wake_ >= 0) ::close(wake_);
        inotify_ = wake_ = -1;
        return false;
    }
    folder_ = folder;
    delegate_ = delegate;
    return true;
}

void DirWatcher::interrupt() {
    if (wake_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
}

bool DirWatcher::waitReadable(int timeoutMs, bool& inotifyReady) {
    pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    inotifyReady = false;
    for (;;) {
        const int rc = ::poll(fds, 2, timeoutMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return false;
        // Tested before inotify, so a stop wins over events that are already queued.
        if (fds[0].revents) return false;
        inotifyReady = (fds[1].revents & POLLIN) != 0;
        return true;
    }
}

bool DirWatcher::pause(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Recomputed on each turn, so a signal does not lengthen the pause.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return true;
        pollfd fd{wake_, POLLIN, 0};
        const int rc = ::poll(&fd, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        if (rc != 0) return false;
    }
}

void DirWatcher::report(const std::string& name) {
    if (!pause(30)) return;
    if (delegate_) delegate_->onFileAdded(folder_ + "/" + name);
}

void DirWatcher::run() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
        int timeout = -1;
        if (!pending_.empty()) {
            const auto next = std::min_element(pending_.begin(), pending_.end(),
                                               [](const Pending& a, const Pending& b) { return a.deadline < b.deadline; });
            // The cast drops fractions: with 0.4 ms left it gives 0, and the added 1 avoids
            // spinning until the deadline. A deadline 2 ms past gives -1, which poll would take as
            // no limit, hence the floor of 0.
            timeout = static_cast<int>(std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(next->deadline - Clock::now()).count() + 1));
        }
        bool ready = false;
        if (!waitReadable(timeout, ready)) return;

        // Additions in the order they were reported.
        std::vector<std::string> added;
        if (ready) {
            const ssize_t n = ::read(inotify_, buf, sizeof buf);
            for (ssize_t off = 0; n > 0 && off < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
                // Advances before the skip below, or a skipped event would be parsed forever.
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
                const std::string name(e->name);
                auto it = std::find_if(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.name == name; });
                if (e->mask & IN_CREATE) {
                    // A repeated create keeps the first deadline.
                    if (it == pending_.end()) pending_.push_back({name, Clock::now() + kSettle});
                } else if (e->mask & IN_MOVED_TO) {
                    if (it != pending_.end()) pending_.erase(it);
                    added.push_back(name);
                } else if ((e->mask & IN_CLOSE_WRITE) && it != pending_.end()) {
                    pending_.erase(it);
                    added.push_back(name);
                }
            }
        }
        const auto now = Clock::now();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->deadline <= now) {
                added.push_back(it->name);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        // Each report waits 30 ms first, so ten files take at least 300 ms; after an interrupt the
        // remaining names are dropped.
        for (const std::string& name : added) report(name);
    }
}

}  // namespace inkprint
