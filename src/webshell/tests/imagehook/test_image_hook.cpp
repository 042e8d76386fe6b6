// An image hook for the tests. Load: the file name's own text says what the
// hook reports, e.g. "bpp=8,w=3,h=2,bpl=3,first=0,second=0,fill=7". Save:
// writes what it was given to the path as one text line. Built a second time
// without the save export.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define HOOK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int loadCalls = 0;
int field(char const* path, char const* name, int fallback) {
    std::string const key = std::string(name) + "=";
    char const* at = std::strstr(path, key.c_str());
    return at ? std::atoi(at + key.size()) : fallback;
}
}  // namespace

HOOK_EXPORT int TestHookLoadCalls() { return loadCalls; }

HOOK_EXPORT int WebShellBridgeHookImageLoad(char const* path, int* width, int* height, int* bitsPerPixel,
                                            int* bytesPerLine, unsigned char* buffer) {
    ++loadCalls;
    *width = field(path, "w", 2);
    *height = field(path, "h", 2);
    *bitsPerPixel = field(path, "bpp", 32);
    *bytesPerLine = field(path, "bpl", *width * *bitsPerPixel / 8);
    if (!buffer) return field(path, "first", 0);
    int const fill = field(path, "fill", 0);
    for (int i = 0; i < *bytesPerLine * *height; ++i) buffer[i] = static_cast<unsigned char>(fill + i);
    // A misbehaving hook may change the sizes in the second call; the shell must not follow.
    *width = *height = 100000;
    return field(path, "second", 0);
}

#ifndef TEST_HOOK_LOAD_ONLY
HOOK_EXPORT int WebShellBridgeHookImageSave(char const* path, int width, int height, int depth, int bytesPerLine,
                                            unsigned char const* bits, char const* options) {
    if (std::strstr(path, "fail=")) return field(path, "fail", 0);
    FILE* file = std::fopen(path, "w");
    if (!file) return 55;
    std::fprintf(file, "%d %d %d %d %d %s", width, height, depth, bytesPerLine, bits[0], options);
    std::fclose(file);
    return 0;
}
#endif
