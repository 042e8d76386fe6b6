// A plug-in module's main library for tests: each call of its exports appends
// one line ("start" or "stop") to "calls.log" in the folder it was loaded from,
// so a test sees which copy was loaded and how often it was called.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

void record(const char* what) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&record), &info) || !info.dli_fname) return;
    char path[4096];
    std::snprintf(path, sizeof path, "%s", info.dli_fname);
    char* slash = std::strrchr(path, '/');
    if (!slash) return;
    std::snprintf(slash + 1, sizeof path - static_cast<size_t>(slash + 1 - path), "calls.log");
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int StartPlugin() {
    record("start");
    return 1;  // whatever a module returns is ignored
}

__attribute__((visibility("default"))) void StopPlugin() { record("stop"); }
}
