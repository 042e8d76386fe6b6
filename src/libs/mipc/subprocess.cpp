#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "local_channel.h"

extern char** environ;

namespace mipc {

// Each text becomes one argument as it is: no command line is built and
// split again, so a text with blanks or quotes cannot become more arguments.
bool SubprocessPosix::start() {
    if (isRunning() || arguments.empty()) return false;
    std::vector<char*> argv;
    for (auto const& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no inherited handles
    pid_t pid = -1;
    int const rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    pid_ = pid;
    ended_ = false;
    return true;
}

bool SubprocessPosix::isRunning() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    pid_t const rc = waitpid(pid_, &status, WNOHANG);
    if (rc == 0) return true;
    ended_ = true;  // reaped (or no longer ours): its id is never signalled again
    return false;
}

bool SubprocessPosix::kill(uint32_t) {
    if (!isRunning()) return true;
    // A killed process cannot be given an exit code here: it ends by SIGKILL.
    if (::kill(pid_, SIGKILL) != 0) return false;
    for (int i = 0; i < 100 && isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

bool SubprocessPosix::close(int32_t waitMs) {
    if (pid_ <= 0) return true;
    if (waitMs != 0 && isRunning()) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (isRunning() && (waitMs < 0 || std::chrono::steady_clock::now() < deadline))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (isRunning()) kill(1);
    }
    if (isRunning()) {
        // Left running: whenever it ends it is still our child, and a child
        // nobody waits for stays behind as a zombie. A thread of its own
        // waits for it (the library is never unloaded, see CMakeLists.txt).
        pid_t const pid = pid_;
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    pid_ = -1;
    ended_ = false;
    return true;
}

namespace {

// The parent this process started under. When it ends the process is given
// to init or to a subreaper (a session manager, a service manager, a
// container's init), whose id is another, and not always 1.
pid_t const startParent = getppid();

}  // namespace

bool parentProcessIsRunning() {
    pid_t const parent = getppid();
    return startParent > 1 && parent == startParent;
}

}  // namespace mipc
