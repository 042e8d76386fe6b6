#include "reaper.h"

#include <pocketjson/pocketjson.h>

#include <chrono>
#include <thread>

#include "ladle/ladle.h"

namespace reaper {

CommandLineArgument CommandLineArgument::parse(std::vector<std::string> const& args) {
    CommandLineArgument out;
    std::string pending;
    bool hasPending = false;
    for (std::string const& arg : args) {
        bool const isOption = !arg.empty() && arg[0] == '-';
        if (hasPending) {
            if (!isOption) {
                out.options[pending] = arg;
                hasPending = false;
                continue;
            }
            out.options[pending] = "true";
            hasPending = false;
        }
        if (!isOption) {
            out.arguments.push_back(arg);
            continue;
        }
        std::string const name = arg.rfind("--", 0) == 0 ? arg.substr(2) : arg.substr(1);
        if (name.empty()) continue;  // a bare "-" or "--" names nothing
        pending = name;
        hasPending = true;
    }
    if (hasPending) out.options[pending] = "true";
    return out;
}

bool CommandLineArgument::has(std::string const& longName, std::string const& shortName) const {
    return options.count(longName) || options.count(shortName);
}

std::string CommandLineArgument::value(std::string const& longName, std::string const& shortName) const {
    auto it = options.find(longName);
    if (it == options.end()) it = options.find(shortName);
    return it == options.end() ? std::string() : it->second;
}

int32_t timeoutMsFromText(std::string const& text) {
    double const seconds = pocketjson::Value(text).toDouble(0.0);
    double const ms = seconds * 1000.0;
    if (!(ms > 0)) return 0;
    return ms >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(ms);
}

bool settingsFrom(CommandLineArgument const& command, Settings* s) {
    if (command.arguments.empty()) return false;
    s->processName = command.arguments.front();
    s->connect = command.has("package", "p");
    s->skipKill = command.has("skip-kill", "s");
    if (s->connect) {
        s->channelName = command.value("package", "p");
        if (command.has("target", "t")) s->target = command.value("target", "t");
        if (command.has("timeout", "k")) s->waitTimeoutMs = timeoutMsFromText(command.value("timeout", "k"));
    }
    return true;
}

std::string requestUri() { return std::string("/") + kBridgeVirtualHost + "/Application"; }

std::string requestSettings() {
    pocketjson::Value settings(pocketjson::Type::Object);
    settings["method"] = "DELETE";
    return settings.serialize(0);
}

namespace {

// Holder of one connection; disconnects when it goes.
struct Application {
    virtual ~Application() {
        if (connection) LdlDisconnectApplication(connection);
    }
    virtual void didConnect() {}
    virtual void didDisconnect() {}
    static void onDisconnect(void* self) { static_cast<Application*>(self)->didDisconnect(); }
    LdlApplicationConnection* connection = nullptr;
};

void askToEnd(Settings const& s, ProcessWorld& world) {
    Application app;
    app.connection = LdlConnectApplication(s.channelName.c_str(), "process_reaper");
    if (!app.connection) return;
    LdlSetApplicationDidDisconnectCallback(app.connection, &Application::onDisconnect, &app);
    LdlSetOptionsInt(1, 1);
    std::string const settings = requestSettings();
    std::string const requestData = pocketjson::Value().serialize(0);
    LdlBridgeCross(app.connection, s.target.c_str(), requestUri().c_str(), settings.c_str(), requestData.c_str(),
                   nullptr, nullptr);
    auto const start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(s.waitTimeoutMs)) {
        std::vector<int32_t> pids;
        if (!world.find(s.processName, &pids) || pids.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
}

}  // namespace

int run(std::vector<std::string> const& args, ProcessWorld& world) {
    Settings s;
    if (!settingsFrom(CommandLineArgument::parse(args), &s)) return 1;
    std::vector<int32_t> pids;
    if (!world.find(s.processName, &pids) || pids.empty()) return 0;
    if (s.connect) askToEnd(s, world);
    if (!s.skipKill && world.find(s.processName, &pids))
        for (int32_t pid : pids)
            if (pid != 0) world.terminate(pid);
    return 0;
}

}  // namespace reaper
