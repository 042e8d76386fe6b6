#include "other_applications_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

#include "runtime/path.h"

namespace tw7 {

namespace {

std::mutex g_mutex;
int g_descriptor = -1;

}  // namespace

std::string suppressionLockFile(std::string const& name) {
    std::string const global = "Global\\";
    std::string bare = name.compare(0, global.size(), global) == 0 ? name.substr(global.size()) : name;
    // The name stays one file name inside the lock folder.
    for (char& c : bare)
        if (c == '/' || c == '\\') c = '_';
    return Path::temporaryDirectory().appendingPathComponent("tintwise-locks").appendingPathComponent(bare).string();
}

bool holdSuppressionMutex() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_descriptor >= 0) return true;
    std::string const file = suppressionLockFile();
    Path folder(file);
    make_directory(folder.removeLastPathComponent());
    int const fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    g_descriptor = fd;
    return true;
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
