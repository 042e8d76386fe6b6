// Test helpers for folder walks: a snapshot of everything below a folder (to
// show that a refused request changed nothing), a chain of nested folders far
// deeper than any path the system takes whole, its removal, and a scoped
// working folder. The chain is
// made and removed through folder descriptors, one level at a time.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace twtest {

// Relative name -> "d" for a folder, "l:<target>" for a link, else the size
// and the content of the file; links are listed, not followed.
inline std::map<std::string, std::string> folder_snapshot(std::string const& root) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(root, options, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string const name = std::filesystem::relative(it->path(), root).string();
        if (it->is_symlink())
            entries[name] = "l:" + std::filesystem::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "d";
        else {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            entries[name] = std::to_string(it->file_size()) + ":" + content.str();
        }
        if (it.depth() > 64) it.disable_recursion_pending();  // deep chains are checked on their own
    }
    return entries;
}

// Makes `levels` folders named `name`, each inside the one before, below
// `root`; true when all were made.
inline bool make_folder_chain(std::string const& root, int levels, char const* name = "d") {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    for (int i = 0; i < levels; ++i) {
        if (::mkdirat(fd, name, 0755) != 0 && errno != EEXIST) break;
        int const next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        ::close(fd);
        fd = next;
        if (fd < 0) return false;
        if (i == levels - 1) {
            ::close(fd);
            return true;
        }
    }
    ::close(fd);
    return false;
}

// Levels of the chain below `root` (following `name`).
inline int folder_chain_depth(std::string const& root, char const* name = "d") {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    while (fd >= 0) {
        int const next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        ::close(fd);
        fd = next;
        if (fd >= 0) ++depth;
    }
    return depth;
}

// Removes the chain below `root` from its deepest level up, climbing through
// "..", together with the files and links in its levels; true when nothing of
// it is left.
inline bool remove_folder_chain(std::string const& root, char const* name = "d") {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    while (fd >= 0) {
        int const next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (next < 0) break;
        ::close(fd);
        fd = next;
        ++depth;
    }
    if (fd < 0) return false;
    for (; depth > 0; --depth) {
        // fd is the deepest level left: empty it, climb, remove it.
        int const listing = ::dup(fd);
        if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
            while (dirent* entry = ::readdir(dir)) {
                std::string const entryName = entry->d_name;
                if (entryName == "." || entryName == "..") continue;
                ::unlinkat(fd, entryName.c_str(), 0);
            }
            ::closedir(dir);
        }
        int const parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        if (fd < 0 || ::unlinkat(fd, name, AT_REMOVEDIR) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// Makes `folder` the working folder for the life of the object, so a relative
// path that slipped through a check lands where a snapshot sees it.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(std::string const& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    ScopedWorkingFolder(ScopedWorkingFolder const&) = delete;
    ScopedWorkingFolder& operator=(ScopedWorkingFolder const&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace twtest
