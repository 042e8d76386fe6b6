// Test helper: an application client in a process of its own, driven by
// stdin lines and answering on stdout:
//   connect <channel>      -> "connected" or "noconnect"
//   status                 -> "status <result> <callback status>"
//   register <name>        -> "register <result>", later "event <name> <data>"
//   custom <type> <data>   -> "custom <result> <type> <data>"
//   bridge                 -> "bridge <result> <status code> <data>"
//   quit
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "ladle/ladle.h"

static std::mutex outLock;
static void say(std::string const& line) {
    std::lock_guard<std::mutex> guard(outLock);
    std::cout << line << std::endl;
}

int main() {
    LdlSetOptionsInt(0, 3000);
    LdlApplicationConnection* c = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb, a, b;
        in >> verb >> a >> b;
        if (verb == "connect") {
            c = LdlConnectApplication(a.c_str(), "ladle_helper");
            say(c ? "connected" : "noconnect");
        } else if (verb == "status") {
            int32_t got = -1;
            int32_t rc = LdlGetServerStatus(c, "", 3000, [](int32_t s, void* ud) { *static_cast<int32_t*>(ud) = s; }, &got);
            say("status " + std::to_string(rc) + " " + std::to_string(got));
        } else if (verb == "register") {
            int32_t rc = LdlRegisterEvent(c, "", a.c_str(), [](char const* n, char const* d, void*) {
                say(std::string("event ") + n + " " + d);
            }, nullptr);
            say("register " + std::to_string(rc));
        } else if (verb == "custom") {
            std::string got;
            int32_t rc = LdlExecuteCustomTask(c, "", a.c_str(), b.c_str(), [](char const* t, char const* d, void* ud) {
                *static_cast<std::string*>(ud) = std::string(t) + " " + d;
            }, &got);
            say("custom " + std::to_string(rc) + " " + got);
        } else if (verb == "bridge") {
            std::string got;
            int32_t rc = LdlBridgeCross(c, "", "/x", "{}", "null", [](int32_t s, char const* d, void* ud) {
                *static_cast<std::string*>(ud) = std::to_string(s) + " " + d;
            }, &got);
            say("bridge " + std::to_string(rc) + " " + got);
        } else if (verb == "quit") {
            break;
        }
    }
    LdlDisconnectApplication(c);
    return 0;
}
