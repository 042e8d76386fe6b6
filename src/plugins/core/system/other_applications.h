// Other colour applications that may run beside this one: the fixed table
// of their process names, which of them run, and the ending of one of them.
// Process lists come from libsightsys; names compare whole and
// case-sensitively (on Linux a table name matches only a process so named).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7 {

struct OtherApplication {
    char const* key;
    std::vector<std::string> processNames;
};

std::vector<OtherApplication> const& otherApplications();

inline constexpr char kChromafoldProcess[] = "chfold.exe";
inline constexpr char kSwiftHueProcess[] = "SwiftHue.exe";

// The names of the running processes; empty when the list cannot be taken.
std::vector<std::string> runningProcessNames();
// {key: {"running": bool}} for every table key.
pocketjson::Value runningOtherApplications(std::vector<std::string> const& running);

// Ends every process of that exact name that belongs to the calling user:
// each is held by a process descriptor (so a process id reused meanwhile is
// never hit), given up to `wait` to end by itself, then killed. True when
// the last such process found was held (ended or killed); false when it
// could not be held (another user's, or gone) or when none was found.
bool endProcessesNamed(std::string const& name, std::chrono::milliseconds wait);

}  // namespace tw7
