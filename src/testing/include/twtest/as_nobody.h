// Work done by an ordinary user in a child process: the tests run as root in
// CI, where no mode bit would bind them. Root drops to the account 65534,
// user and group; any other user stays itself.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>

namespace twtest {

inline constexpr uid_t kNobody = 65534;

// The user exit_code_as_nobody runs as, and its group.
inline uid_t nobody_user() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }
inline gid_t nobody_group() { return ::geteuid() == 0 ? kNobody : ::getegid(); }

// The exit code (below 126) of `work` run in a forked child of that user; a
// child still running after `seconds` is ended by SIGALRM. -1, with a test
// failure, when no child could be made, it could not change its ids, `work`
// threw, or it ended by a signal. The child may allocate, which is safe after
// a fork only while no other thread can hold the allocator: with another
// thread in this process the test fails instead.
inline int exit_code_as_nobody(std::function<int()> const& work, unsigned seconds = 60) {
    std::filesystem::directory_iterator const tasks("/proc/self/task");
    if (std::distance(begin(tasks), end(tasks)) != 1) {
        ADD_FAILURE() << "a child forked beside other threads could meet a held allocator lock";
        return -1;
    }
    bool const root = ::geteuid() == 0;
    pid_t const child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        // The group first: once the user is dropped, the group can no longer be.
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(126);
        try {
            ::_exit(work());
        } catch (...) {
            ::_exit(127);
        }
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child ended by signal " << (reaped == child ? WTERMSIG(status) : 0);
        return -1;
    }
    int const code = WEXITSTATUS(status);
    if (code == 126) ADD_FAILURE() << "could not become uid and gid " << kNobody;
    if (code == 127) ADD_FAILURE() << "the child's work threw";
    return code >= 126 ? -1 : code;
}

}  // namespace twtest
