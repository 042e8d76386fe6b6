#include "system/other_applications.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "sightsys/sightsys.h"

namespace tw7 {

namespace {

struct Snapshot {
    explicit Snapshot(SgSysSnapshot* s) : snapshot(s) {}
    ~Snapshot() { SgSysReleaseSnapshot(snapshot); }
    Snapshot(Snapshot const&) = delete;
    Snapshot& operator=(Snapshot const&) = delete;
    SgSysSnapshot* snapshot;
};

// Real and effective user of a process from its status file; false when it
// cannot be read.
bool processUsers(pid_t pid, uid_t& real, uid_t& effective) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        long r = -1, e = -1;
        if (!(fields >> r >> e) || r < 0 || e < 0) return false;
        real = uid_t(r);
        effective = uid_t(e);
        return true;
    }
    return false;
}

std::string executableName(pid_t pid) {
    char buffer[4096];
    ssize_t const n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string const path(buffer, std::size_t(n));
    return path.substr(path.rfind('/') + 1);
}

bool ended(int pidfd, int timeoutMs) {
    pollfd p{pidfd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// A descriptor of the process when it is still the named one of this user;
// -1 otherwise.
int holdOwnProcess(pid_t pid, std::string const& name) {
    int const fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return -1;
    uid_t real = 0, effective = 0;
    // Read after the descriptor was taken and checked alive afterwards, so
    // what was read belongs to the held process, not to a later one.
    bool const ours = processUsers(pid, real, effective) && real == ::getuid() && effective == ::getuid() &&
                      executableName(pid) == name && !ended(fd, 0);
    if (!ours) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::vector<OtherApplication> const& otherApplications() {
    static std::vector<OtherApplication> const table = {
        {"Chromafold", {kChromafoldProcess}},
        {"SwiftHue", {kSwiftHueProcess}},
        {"i1Profiler", {"i1Profiler.exe", "i1ProfilerTray.exe"}},
        {"ccProfiler", {"ccProfiler.exe", "ccProfilerTray.exe"}},
        {"calibritePROFILER", {"calibrite PROFILER.exe"}},
        {"Tintwise6", {"Tintwise 6.exe"}},
        {"TintwiseVX", {"Tintwise VX.exe"}},
        {"TWNetAgent", {"TWNetAgent.exe"}},
    };
    return table;
}

std::vector<std::string> runningProcessNames() {
    Snapshot const list(SgSysCreateRunningProcessSnapshotSimplified());
    std::vector<std::string> names;
    for (uint32_t i = 0;; ++i) {
        SgSysProcessEntry* const entry = SgSysEnumRunningProcess(list.snapshot, i);
        if (!entry) break;
        names.emplace_back(SgSysGetProcessName(entry));
    }
    return names;
}

pocketjson::Value runningOtherApplications(std::vector<std::string> const& running) {
    pocketjson::Value answer(pocketjson::Type::Object);
    for (OtherApplication const& application : otherApplications()) {
        bool found = false;
        for (std::string const& name : application.processNames) {
            for (std::string const& process : running) found = found || (!process.empty() && process == name);
            if (found) break;
        }
        answer[application.key]["running"] = found;
    }
    return answer;
}

bool endProcessesNamed(std::string const& name, std::chrono::milliseconds wait) {
    Snapshot const list(SgSysCreateRunningProcessSnapshot());
    bool ended_any = false;
    for (uint32_t i = 0;; ++i) {
        SgSysProcessEntry* const entry = SgSysEnumRunningProcess(list.snapshot, i);
        if (!entry) break;
        int const pid = SgSysGetProcessPID(entry);
        if (name != SgSysGetProcessName(entry) || pid <= 0) continue;
        int const fd = holdOwnProcess(pid_t(pid), name);
        if (fd < 0) {
            ended_any = false;
            continue;
        }
        if (!ended(fd, int(wait.count()))) ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        ::close(fd);
        ended_any = true;
    }
    return ended_any;
}

}  // namespace tw7
