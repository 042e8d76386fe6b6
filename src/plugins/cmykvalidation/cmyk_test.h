// The CMYK validation plug-in as the shell calls it: the module, the sensor
// control bridge and the desktop applications' stand-in in one process over
// the default world (the colorimeter on its monitor).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <pocketjson/parser.h>

#include "bridgehelper/bridge_helper.h"
#include "deskapps/deskapps.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_answer.h"
#include "twtest/plugin_harness.h"

namespace cmyktest {

inline constexpr char kSerial[] = "71203001";
inline constexpr char kProduct[] = "TW2740X";

using Answer = twtest::PluginAnswer;

inline twtest::BridgeLibrary& module() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7CmykValidation_x64.so");
    return *lib;
}
inline twtest::BridgeLibrary& honey() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libhoney_x64.so");
    return *lib;
}

inline Answer call(char const* resource, char const* method, std::string const& params = "",
                   std::string const& data = "", std::string const& query = "") {
    return twtest::call_parsed(module(), resource, method, params, query, data);
}

// A process of that name, as the desktop shows a running application; ended
// with the object.
class FakeApplication {
public:
    FakeApplication(std::string const& folder, std::string const& name) {
        std::string const exe = folder + "/" + name;
        std::filesystem::copy_file("/bin/sleep", exe, std::filesystem::copy_options::overwrite_existing);
        m_pid = fork();
        if (m_pid == 0) {
            execl(exe.c_str(), name.c_str(), "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until /proc names it.
        for (int i = 0; i < 200; ++i) {
            std::string link(256, '\0');
            ssize_t const n = readlink(("/proc/" + std::to_string(m_pid) + "/exe").c_str(), link.data(), link.size());
            if (n > 0 && link.substr(0, size_t(n)) == exe) break;
            usleep(5000);
        }
    }
    ~FakeApplication() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    FakeApplication(FakeApplication const&) = delete;
    FakeApplication& operator=(FakeApplication const&) = delete;

private:
    pid_t m_pid = -1;
};

using twtest::compact;
inline std::string text(pocketjson::Value const& v) { return compact(v); }

inline pocketjson::Value viewerState() {
    std::string s(desk_viewer_state(nullptr, 0), '\0');
    desk_viewer_state(s.data(), s.size());
    return pocketjson::parse(s.c_str(), pocketjson::ParseOption(0));
}

}  // namespace cmyktest
