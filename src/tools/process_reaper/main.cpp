// process_reaper <process name> [--package|-p <channel>] [--target|-t <text>]
//                [--timeout|-k <seconds>] [--skip-kill|-s]
// Exit code 1 without a process name, else 0. Writes nothing.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reaper.h"
#include "sightsys/sightsys.h"

namespace {

class SystemProcesses final : public reaper::ProcessWorld {
public:
    bool find(std::string const& name, std::vector<int32_t>* pids) override {
        pids->clear();
        SgSysSnapshot* snapshot = SgSysCreateRunningProcessSnapshot();
        if (!snapshot) return false;
        for (uint32_t i = 0; SgSysProcessEntry* item = SgSysEnumRunningProcess(snapshot, i); ++i) {
            char const* itemName = SgSysGetProcessName(item);
            // Never this program itself, even when asked for its own name.
            if (itemName && name == itemName && SgSysGetProcessPID(item) != getpid())
                pids->push_back(SgSysGetProcessPID(item));
        }
        SgSysReleaseSnapshot(snapshot);
        return true;
    }
    void terminate(int32_t pid) override { kill(pid, SIGKILL); }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SystemProcesses processes;
    return reaper::run(args, processes);
}
