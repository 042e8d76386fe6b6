// process_reaper: ends a running program by its process name, after asking
// the application on its channel to end itself. The command line, the
// settings it gives, and the main sequence over a seam for the process list,
// so tests can run it against fakes. Single-threaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reaper {

// Bridge virtual host of the application's resources.
inline constexpr char kBridgeVirtualHost[] = "tintwise";

struct CommandLineArgument {
    virtual ~CommandLineArgument() = default;
    // Over the arguments after the program name.
    static CommandLineArgument parse(std::vector<std::string> const& args);
    bool has(std::string const& longName, std::string const& shortName) const;
    std::string value(std::string const& longName, std::string const& shortName) const;

    std::vector<std::string> arguments;
    std::map<std::string, std::string> options;
};

struct Settings {
    std::string processName;
    bool connect = false;
    std::string channelName;
    std::string target = "ApplicationMain";
    int32_t waitTimeoutMs = 30000;
    bool skipKill = false;
};
// False when no process name is given.
bool settingsFrom(CommandLineArgument const& command, Settings* settings);
// Seconds as the JSON library reads a numeric string, times 1000; 0 for no number.
int32_t timeoutMsFromText(std::string const& text);

// The request texts of the DELETE sent to the application.
std::string requestUri();
std::string requestSettings();

class ProcessWorld {
public:
    virtual ~ProcessWorld() = default;
    // Ids of the running processes of exactly that name; false when no
    // snapshot could be taken.
    virtual bool find(std::string const& name, std::vector<int32_t>* pids) = 0;
    virtual void terminate(int32_t pid) = 0;
};

// The main sequence; the exit code.
int run(std::vector<std::string> const& args, ProcessWorld& world);

}  // namespace reaper
