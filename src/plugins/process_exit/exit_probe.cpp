// A process that starts the plug-in framework as the program does, starts
// every installed plug-in, calls one resource of each module and ends in the
// way its mode says:
//
//   exit_probe <registry> <bin> <exports> <mode> <module file>:<export>...
//
// An empty export name only checks that the module is loaded. Mode "teardown": every loaded library's TearDown, then Plg_Terminate;
// "terminate": Plg_Terminate only; "return": nothing at all. Whatever the
// libraries leave behind then meets the process's exit. Prints one line per
// call ("<export> <status>") and exits 0 once main returns; anything else is
// the libraries' doing.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Resource = std::uint32_t (*)(char const*, char const*, char const*, char const*);
using GetResponse = std::int32_t (*)(std::uint32_t, char*, std::size_t*);

template <class F>
F symbol(void* library, char const* name) {
    return library ? reinterpret_cast<F>(::dlsym(library, name)) : nullptr;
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
    for (int i = 5; i < argc; ++i) {
        std::string const pair = argv[i];
        std::size_t const colon = pair.find(':');
        std::string const file = pair.substr(0, colon);
        std::string const name = pair.substr(colon + 1);
        void* module = ::dlopen((exports / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (name.empty()) {  // a module of hooks, no resources: only loaded
            std::printf("%s %s\n", file.c_str(), module ? "loaded" : "missing");
            if (module) ::dlclose(module);
            continue;
        }
        auto const resource = symbol<Resource>(module, name.c_str());
        if (!resource || !get) {
            std::printf("%s missing\n", name.c_str());
            continue;
        }
        std::uint32_t const id = resource(R"({"method":"GET"})", "{}", "{}", "");
        std::size_t length = 0;
        std::int32_t const answered = get(id, nullptr, &length);
        std::vector<char> text(length ? length : 1, '\0');
        get(id, text.data(), &length);
        std::printf("%s %d\n", name.c_str(), answered);
        ::dlclose(module);  // the framework's handle keeps it loaded
    }
    if (helper) ::dlclose(helper);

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
    std::fflush(stdout);
    return 0;
}
