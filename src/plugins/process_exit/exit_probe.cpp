// A process that starts the plug-in framework as the program does, starts
// every installed plug-in, calls one resource of each module and ends in the
// way its mode says:
//
//   exit_probe <registry> <bin> <exports> <mode> <module file>:<export>[:<method>]...
//
// A call is a GET with no data unless a method is given (its data is then
// "{}"). An empty export name only checks that the module is loaded. An argument
// "serve:<module file>:<export>" instead starts that module's HTTP server as
// the page does, through an asynchronous call on a thread of its own that
// holds the module while the call runs, and leaves two connections open on
// it: one request that waits for its answer and one cut short. An argument
// "async:<module file>:<export>[:<method>]" makes the call as the shell makes
// a page's asynchronous one, on a thread of its own that ends with the call,
// before the next argument; "sleep:<ms>" pauses. Mode "teardown": every
// loaded library's TearDown, then Plg_Terminate; "terminate": Plg_Terminate
// only; "return": nothing at all. Whatever the libraries leave behind then
// meets the process's exit. Prints one line per call ("<export> <status>"),
// "ending" before the mode's end, after Plg_Terminate one line "stays mapped
// <file>" for each library of the build or the registry that was not loaded
// before Plg_Init and is still mapped, and exits 0 once main returns;
// anything else is the libraries' doing.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Resource = std::uint32_t (*)(char const*, char const*, char const*, char const*);
using GetResponse = std::int32_t (*)(std::uint32_t, char*, std::size_t*);

template <class F>
F symbol(void* library, char const* name) {
    return library ? reinterpret_cast<F>(::dlsym(library, name)) : nullptr;
}

// The files mapped now that lie in one of the folders.
std::set<std::string> mappedFiles(std::vector<std::filesystem::path> const& folders) {
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::size_t const slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string const file = line.substr(slash);
        for (std::filesystem::path const& folder : folders)
            if (file.rfind(folder.string() + "/", 0) == 0) files.insert(file);
    }
    return files;
}

// A port free now, for a server that cannot tell which one it took.
std::uint16_t freePort() {
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A connection that sends the text and then waits for the server to end it.
// False when the server does not accept within about five seconds.
bool openConnection(std::uint16_t port, std::string const& text) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
            std::thread([fd] {
                char buffer[256];
                while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
                }
                ::close(fd);
            }).detach();
            return true;
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The page's asynchronous call: its thread holds the module until the call
// has answered, then lets go of it, unless the process is ending (as the
// shell leaves its libraries loaded at the exit).
struct ServingCall {
    std::string name;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> answered = std::make_shared<std::atomic<bool>>(false);
};

ServingCall serve(std::filesystem::path const& module, std::string const& name, GetResponse get, bool exiting) {
    std::uint16_t const port = freePort();
    std::string const data = "{\"port\":" + std::to_string(port) + "}";
    ServingCall call;
    call.name = name;
    call.thread = std::thread([module, name, get, data, exiting, answered = call.answered] {
        void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto const resource = symbol<Resource>(library, name.c_str());
        if (!resource) return;
        std::uint32_t const id = resource(R"({"method":"POST"})", "{}", "{}", data.c_str());
        std::size_t length = 0;
        get(id, nullptr, &length);
        std::vector<char> text(length ? length : 1, '\0');
        get(id, text.data(), &length);
        std::printf("%s answered\n", name.c_str());
        if (!exiting) ::dlclose(library);
        answered->store(true);
    });
    bool const open = openConnection(port, "GET /waits HTTP/1.1\r\nHost: probe\r\n\r\n") &&
                      openConnection(port, "GET /cut");
    std::printf("%s %s\n", name.c_str(), open ? "serving" : "missing");
    return call;
}

// One "<module file>:<export>[:<method>]" call, its line printed.
void callResource(std::filesystem::path const& exports, std::string const& pair, GetResponse get) {
    std::size_t const colon = pair.find(':');
    std::size_t const second = pair.find(':', colon + 1);
    std::string const file = pair.substr(0, colon);
    std::string const name = pair.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    std::string const method = second == std::string::npos ? "GET" : pair.substr(second + 1);
    void* module = ::dlopen((exports / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (name.empty()) {  // a module of hooks, no resources: only loaded
        std::printf("%s %s\n", file.c_str(), module ? "loaded" : "missing");
        if (module) ::dlclose(module);
        return;
    }
    auto const resource = symbol<Resource>(module, name.c_str());
    if (!resource || !get) {
        std::printf("%s missing\n", name.c_str());
        if (module) ::dlclose(module);
        return;
    }
    std::string const settings = "{\"method\":\"" + method + "\"}";
    std::uint32_t const id = resource(settings.c_str(), "{}", "{}", method == "GET" ? "" : "{}");
    std::size_t length = 0;
    std::int32_t const answered = get(id, nullptr, &length);
    std::vector<char> text(length ? length : 1, '\0');
    get(id, text.data(), &length);
    std::printf("%s %d\n", name.c_str(), answered);
    ::dlclose(module);  // the framework's handle keeps it loaded
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: exit_probe <registry> <bin> <exports> <mode> <module>:<export>...\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line is out before a crash
    std::string const registry = argv[1];
    std::filesystem::path const bin = argv[2];
    std::filesystem::path const exports = argv[3];
    std::string const mode = argv[4];
    void* addon = ::dlopen((bin / "libAddon_x64.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!addon) {
        std::fprintf(stderr, "no libAddon: %s\n", ::dlerror());
        return 2;
    }
    std::error_code ignored;
    std::vector<std::filesystem::path> const ours{std::filesystem::canonical(bin, ignored),
                                                  std::filesystem::canonical(registry, ignored)};
    std::set<std::string> const before = mappedFiles(ours);
    symbol<void (*)(std::int32_t)>(addon, "Plg_SetEncoding")(1);
    symbol<void (*)(char const*)>(addon, "Plg_SetRegistryPath")(registry.c_str());
    symbol<void (*)(std::int32_t)>(addon, "Plg_SetAllowsOtherUserAccess")(1);
    if (symbol<std::int32_t (*)(std::int32_t)>(addon, "Plg_Init")(1) < 0) {
        std::fprintf(stderr, "Plg_Init failed\n");
        return 2;
    }
    auto const count = symbol<std::uint32_t (*)()>(addon, "Plg_GetPluginCount");
    auto const at = symbol<void* (*)(std::uint32_t)>(addon, "Plg_GetPluginAtIndex");
    auto const start = symbol<std::int32_t (*)(void*)>(addon, "Plg_Start");
    auto const status = symbol<std::int32_t (*)(void*)>(addon, "Plg_GetPluginStatus");
    for (std::uint32_t i = 0; i < count(); ++i)
        if (status(at(i)) != 0) start(at(i));
    std::printf("plugins %u\n", count());

    void* helper = ::dlopen((bin / "WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
    auto const get = symbol<GetResponse>(helper, "BridgeHelperGetResponse");
    std::vector<ServingCall> serving;
    for (int i = 5; i < argc; ++i) {
        std::string const pair = argv[i];
        if (pair.rfind("serve:", 0) == 0) {
            std::string const rest = pair.substr(6);
            std::size_t const colon = rest.find(':');
            if (get) serving.push_back(serve(exports / rest.substr(0, colon), rest.substr(colon + 1), get, mode == "return"));
            continue;
        }
        if (pair.rfind("async:", 0) == 0) {
            std::thread(callResource, exports, pair.substr(6), get).join();
            continue;
        }
        if (pair.rfind("sleep:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(pair.substr(6))));
            continue;
        }
        callResource(exports, pair, get);
    }
    if (helper) ::dlclose(helper);

    std::printf("ending\n");
    if (mode == "teardown") {
        // As the shell does at its end: every library it may have loaded.
        for (auto const& entry : std::filesystem::directory_iterator(exports)) {
            void* library = ::dlopen(entry.path().c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) continue;
            if (auto const tearDown = symbol<void (*)()>(library, "TearDown")) tearDown();
            ::dlclose(library);
        }
    }
    if (mode != "return") {
        symbol<std::int32_t (*)()>(addon, "Plg_Terminate")();
        std::printf("terminated\n");
    }
    // Stopped with the plug-ins, the servers let their calls answer; still
    // serving, they meet the exit. A call that does not answer is told and
    // left to the exit, so that the run ends either way.
    for (ServingCall& call : serving) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (mode != "return" && !call.answered->load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (call.answered->load()) {
            call.thread.join();
        } else {
            if (mode != "return") std::printf("%s unanswered\n", call.name.c_str());
            call.thread.detach();
        }
    }
    // Once the serving calls have let go of their modules, nothing the
    // framework loaded stays.
    if (mode != "return")
        for (std::string const& file : mappedFiles(ours))
            if (!before.count(file)) std::printf("stays mapped %s\n", file.c_str());
    std::fflush(stdout);
    return 0;
}
