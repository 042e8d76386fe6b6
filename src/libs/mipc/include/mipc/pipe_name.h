// Where a named pipe lives on this platform: a Unix domain stream socket file
// in the user's runtime folder. Every end that meets on a pipe (this library,
// the shell's single-instance server) derives the path by this one rule:
//   1. keep the text after the last "/" of the pipe name (all of it when it
//      has none; nothing when it ends in "/", which names no pipe);
//   2. folder: $XDG_RUNTIME_DIR when it names a directory, else $TMPDIR when
//      it names a directory, else "/tmp";
//   3. path: folder + "/" + that text, unchanged.
// Header only and free of state, so any end can compile it in.
#pragma once

#include <sys/stat.h>
#include <sys/un.h>

#include <cstdlib>
#include <string>

namespace mipc {

inline std::string pipeBaseName(std::string const& name) {
    auto const slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

inline std::string runtimeFolder() {
    auto isDir = [](char const* path) {
        struct stat st {};
        return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (char const* runtime = std::getenv("XDG_RUNTIME_DIR"); isDir(runtime)) return runtime;
    if (char const* tmp = std::getenv("TMPDIR"); isDir(tmp)) return tmp;
    return "/tmp";
}

// The socket file of a pipe name; empty when the name gives no file or the
// path does not fit a socket address.
inline std::string socketPathForPipe(std::string const& name) {
    std::string const base = pipeBaseName(name);
    if (base.empty() || base == "." || base == "..") return std::string();
    std::string path = runtimeFolder() + "/" + base;
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return std::string();
    return path;
}

}  // namespace mipc
