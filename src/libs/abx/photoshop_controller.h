// The image editor through its control script: the controller writes the
// script to a file of its own once and runs it for every operation with the
// script host, passing a command word and its arguments; the script's exit
// code is the answer.
//
// The script file is created exclusively (mode 0600, no link followed) and
// checked before each run: still a regular file of this user, this very
// file, mode 0600, holding the carried bytes. A file that fails the check is
// not run. Only that file is deleted with the controller.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abx_frame.h"

namespace abx {

inline constexpr std::int32_t kVersionNotFound = 2147483647;

// Last run state: which wording a failure report takes.
enum RunState : int { RunEnded = 0, RunNotStarted = 1, RunRefused = 2 };

// The control script carried by the library (generated from the .ps1 file).
extern unsigned char const kControlScript[];
extern std::size_t const kControlScriptSize;

class PhotoshopController final : public AnotherAppController {
public:
    // The two forms: the user's temporary folder, or the control-script
    // folder (only when it names an existing directory; else no file).
    static PhotoshopController* inTemporaryFolder();
    static PhotoshopController* inFolder(std::u16string const& folder);
    ~PhotoshopController() override;

    bool launch() override;
    bool quit() override;

    // Runs the script with the argument text (command word and arguments);
    // the exit code, or a system error code when it could not run.
    std::int32_t run(std::string const& arguments);
    // Runs and judges: true on exit code 0; any other result is reported
    // under the command word.
    bool runCommand(std::string const& word, std::string const& arguments = std::string());
    // The version query: its answer, reported when it is kVersionNotFound.
    std::int32_t runVersionQuery(std::string const& word);

    std::string const& scriptPath() const { return scriptPath_; }
    RunState lastRunState() const { return lastRunState_; }

    // The argument vector that a run hands to the host (the host first).
    std::vector<std::string> argumentVector(std::string const& arguments) const;

private:
    explicit PhotoshopController(std::string scriptPath);
    void writeScript();
    bool scriptIntact() const;

    std::string scriptPath_;
    bool written_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    RunState lastRunState_ = RunEnded;
};

// The script host's absolute path (a build setting).
std::string scriptHostPath();
// How long one run may take before it is killed, in milliseconds.
int scriptTimeLimitMs();

// The editor's version code for a product version text; false when the
// table has none.
bool photoshopVersionCode(std::string const& productVersion, std::int32_t& code);

// The pair passed to "LaunchWithMajorAndMinorVer" for a major and minor.
void mapLaunchPair(std::int32_t major, std::int32_t minor, std::int32_t& outMajor, std::int32_t& outMinor);

}  // namespace abx
