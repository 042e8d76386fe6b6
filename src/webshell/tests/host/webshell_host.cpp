// A minimal host of the shell library, as the main program uses it: creates
// the application with its own command line, loads the package and runs the
// event loop when the load succeeded. Exits with the load result otherwise.
// Usage: webshell_host <html folder> <exports folder> <local server id> [args...]
#include <cstdio>
#include <string>
#include <vector>

#include <webshell/webshell_bridge.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <html folder> <exports folder> <local server id> [args...]\n", argv[0]);
        return 64;
    }
    // The application sees the program name and the arguments after the three folders.
    std::vector<char*> arguments{argv[0]};
    for (int i = 4; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    WebShellBridge_CreateApplication(int(arguments.size() - 1), arguments.data());
    if (*argv[3]) WebShellBridge_SetLocalServerIdentifier(argv[3]);
    int const loaded = WebShellBridge_InitApplication(argv[1], argv[2]);
    if (loaded != 0) return loaded;
    return WebShellBridge_ExecApplication();
}
