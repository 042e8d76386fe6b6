#include <algorithm>
#include <cstdlib>

#include "internal.h"

namespace sightsys {
namespace {

std::string baseName(std::string const& path) {
    auto const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name. The kernel keeps only the first 15 bytes of it
// as comm, so the full name comes from the exe link, or (for other users'
// processes, whose link is closed to us) from argv[0] when comm was cut and
// argv[0] still starts with it; otherwise comm is the name.
std::string executableName(std::string const& dir, std::string const& argv0) {
    std::string exe = readLink(dir + "/exe");
    static std::string const deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    if (!exe.empty()) return baseName(exe);
    std::string const comm = readLine(dir + "/comm");
    std::string const arg = baseName(argv0);
    // A comm shorter than the kernel's limit is the whole name already.
    constexpr size_t kCommLimit = 15;
    if (comm.size() >= kCommLimit && arg.compare(0, comm.size(), comm) == 0) return arg;
    return comm;
}

}  // namespace

std::vector<ProcessRecord> readProcesses(std::string const& procRoot, bool withCommand) {
    std::vector<ProcessRecord> records;
    auto const names = listFolder(procRoot);
    if (!names) return records;
    for (auto const& n : *names) {
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string const dir = procRoot + "/" + n;
        // A process that ended since the listing leaves nothing to read.
        auto const cmdline = readFile(dir + "/cmdline");
        if (!cmdline) continue;
        ProcessRecord r;
        r.pid = static_cast<int32_t>(std::strtol(n.c_str(), nullptr, 10));
        r.name = executableName(dir, cmdline->substr(0, cmdline->find('\0')));
        if (withCommand) {
            r.command = *cmdline;
            while (!r.command.empty() && r.command.back() == '\0') r.command.pop_back();
            std::replace(r.command.begin(), r.command.end(), '\0', ' ');
        }
        records.push_back(std::move(r));
    }
    std::sort(records.begin(), records.end(), [](auto const& a, auto const& b) { return a.pid < b.pid; });
    return records;
}

SgSysSnapshot* processSnapshotFrom(std::vector<ProcessRecord> const& records) {
    if (records.empty()) return nullptr;
    auto* snapshot = new SgSysProcessSnapshot;
    for (auto const& r : records) {
        auto* e = snapshot->add();
        e->name = r.name;
        e->number = r.pid;
        e->command = r.command;
    }
    return snapshot;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

SgSysSnapshot* SgSysCreateRunningProcessSnapshot(void) {
    return processSnapshotFrom(readProcesses("/proc", true));
}

SgSysSnapshot* SgSysCreateRunningProcessSnapshotSimplified(void) {
    return processSnapshotFrom(readProcesses("/proc", false));
}

int SgSysIsProcessRunning(char const* executableName, int /*simplified: one method on Linux*/) {
    if (!executableName || !*executableName) return 0;
    for (auto const& r : readProcesses("/proc", false))
        if (r.name == executableName) return 1;
    return 0;
}

}  // extern "C"
