#include <unistd.h>

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "internal.h"

namespace {

namespace fs = std::filesystem;

void process(twtest::TempDir const& proc, int pid, std::string const& comm, std::string const& cmdline,
             std::string const& exe) {
    std::string const dir = proc / std::to_string(pid);
    twtest::write_file(dir + "/comm", comm + "\n");
    twtest::write_file(dir + "/cmdline", cmdline);
    if (!exe.empty()) fs::create_symlink(exe, dir + "/exe");
}

TEST(Processes, NamesFromAFakeProc) {
    twtest::TempDir proc;
    using namespace std::string_literals;
    process(proc, 1200, "Tintwise 7", "/opt/tw/Tintwise 7\0--flag\0"s, "/opt/tw/Tintwise 7");
    // Another user's process: no exe link, comm cut to 15 bytes, argv[0] full.
    process(proc, 31, "process_reaper_", "/usr/bin/process_reaper_x64\0-q\0"s, "");
    // A process that rewrote its argv: comm is all that is left.
    process(proc, 450, "sshd", "sshd: user [priv]\0"s, "");
    process(proc, 2, "kthreadd", "", "");
    process(proc, 77, "old", "/tmp/old\0"s, "/tmp/old (deleted)");
    twtest::write_file(proc / "self/comm", "x\n");
    twtest::write_file(proc / "meminfo", "");

    auto const records = sightsys::readProcesses(proc.path(), true);
    ASSERT_EQ(records.size(), 5u);
    struct Row { int pid; char const* name; char const* command; };
    Row const rows[] = {{2, "kthreadd", ""},
                        {31, "process_reaper_x64", "/usr/bin/process_reaper_x64 -q"},
                        {77, "old", "/tmp/old"},
                        {450, "sshd", "sshd: user [priv]"},
                        {1200, "Tintwise 7", "/opt/tw/Tintwise 7 --flag"}};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].pid, rows[i].pid);
        EXPECT_EQ(records[i].name, rows[i].name);
        EXPECT_EQ(records[i].command, rows[i].command);
    }
    for (auto const& r : sightsys::readProcesses(proc.path(), false)) EXPECT_EQ(r.command, "");
    EXPECT_TRUE(sightsys::readProcesses(proc / "missing", true).empty());
    EXPECT_EQ(sightsys::processSnapshotFrom({}), nullptr);
}

std::string ownName() {
    std::string const exe = fs::read_symlink("/proc/self/exe").string();
    return exe.substr(exe.rfind('/') + 1);
}

TEST(Processes, SnapshotsHoldThisProcess) {
    for (bool simplified : {false, true}) {
        SgSysSnapshot* s = simplified ? SgSysCreateRunningProcessSnapshotSimplified() : SgSysCreateRunningProcessSnapshot();
        ASSERT_NE(s, nullptr);
        bool found = false;
        for (uint32_t i = 0; SgSysProcessEntry* e = SgSysEnumRunningProcess(s, i); ++i) {
            if (SgSysGetProcessPID(e) != ::getpid()) continue;
            found = true;
            EXPECT_EQ(SgSysGetProcessName(e), ownName());
            std::string const command = SgSysGetProcessCommand(e);
            if (simplified) {
                EXPECT_EQ(command, "");
            } else {
                EXPECT_NE(command.find(ownName()), std::string::npos) << command;
            }
        }
        EXPECT_TRUE(found);
        SgSysReleaseSnapshot(s);
    }
}

TEST(Processes, RunningTestMatchesTheExactName) {
    std::string const name = ownName();
    std::string other = name;
    std::transform(other.begin(), other.end(), other.begin(), [](unsigned char c) { return std::toupper(c); });
    for (int flags : {0, 1}) {
        EXPECT_EQ(SgSysIsProcessRunning(name.c_str(), flags), 1);
        EXPECT_EQ(SgSysIsProcessRunning(other.c_str(), flags), 0);  // case-sensitive
        EXPECT_EQ(SgSysIsProcessRunning(name.substr(0, name.size() - 1).c_str(), flags), 0);
        EXPECT_EQ(SgSysIsProcessRunning("", flags), 0);
        EXPECT_EQ(SgSysIsProcessRunning(nullptr, flags), 0);
    }
}

}  // namespace
