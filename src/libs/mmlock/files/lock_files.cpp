// Lock files of the named mutexes: the folders and names, and the checks that
// keep one account from steering another's locks.
#include "mmlock/lock_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mmlock {

namespace {

constexpr char kGlobalPrefix[] = "Global\\";
constexpr char kLocalPrefix[] = "Local\\";
constexpr char kFolderName[] = "tintwise-locks";

bool startsWith(std::string const& text, char const* prefix) { return text.rfind(prefix, 0) == 0; }

bool isDirectory(char const* path) {
    struct stat st {};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Every account may add to it and none may empty it of others' files:
// sticky and writable by all, as /tmp is.
bool openToEveryAccount(struct stat const& st) { return (st.st_mode & 01777) == 01777; }

// A folder that someone else made is used only when it is a real folder
// (not a link) open to every account. A folder of our own is given that
// mode. Fresh folders are made so.
bool ensureFolder(std::string const& folder, bool shared) {
    if (mkdir(folder.c_str(), shared ? 01777 : 0700) == 0) {
        if (shared) chmod(folder.c_str(), 01777);  // undo the umask
        return true;
    }
    struct stat st {};
    if (errno != EEXIST || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!shared) return st.st_uid == geteuid();
    if (openToEveryAccount(st)) return true;
    return st.st_uid == geteuid() && chmod(folder.c_str(), 01777) == 0;
}

}  // namespace

std::string machineLockRootGiven(std::string const& candidate) {
    // Judged by the modes alone, never by trying to write: root could write
    // anywhere, and every account must come to the same answer.
    struct stat st {};
    bool usable = stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && openToEveryAccount(st);
    // Where the system keeps its lock folder to itself, the packages have it
    // make ours, owned by root and open to all.
    std::string const ours = candidate + "/" + kFolderName;
    if (!usable && lstat(ours.c_str(), &st) == 0)
        usable = S_ISDIR(st.st_mode) && st.st_uid == 0 && openToEveryAccount(st);
    return usable ? candidate : std::string("/tmp");
}

std::string machineLockRoot() {
    if (char const* test = std::getenv(kLockRootSetting); isDirectory(test)) return test;
    return machineLockRootGiven("/run/lock");
}

std::string lockFolderFor(std::string const& name) {
    if (!startsWith(name, kGlobalPrefix)) {
        char const* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (isDirectory(runtime)) return std::string(runtime) + "/" + kFolderName;
    }
    return machineLockRoot() + "/" + kFolderName;
}

std::string lockFileNameFor(std::string const& name) {
    std::string bare = name;
    if (startsWith(bare, kGlobalPrefix))
        bare.erase(0, sizeof kGlobalPrefix - 1);
    else if (startsWith(bare, kLocalPrefix))
        bare.erase(0, sizeof kLocalPrefix - 1);
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bare) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // "." and ".." would name folders; a leading dot is written escaped.
    if (!out.empty() && out[0] == '.') out.replace(0, 1, "%2E");
    return out;
}

std::string preparedLockFilePath(std::string const& name) {
    std::string const folder = lockFolderFor(name);
    std::string const file = lockFileNameFor(name);
    bool const shared = folder == machineLockRoot() + "/" + kFolderName;
    if (file.empty() || !ensureFolder(folder, shared)) return std::string();
    return folder + "/" + file;
}

bool usableLockFile(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Others may open it to wait. Only a file of our own with no other name:
    // a planted hard link must not lend its target our permissions.
    if (st.st_uid == geteuid() && st.st_nlink == 1) fchmod(fd, 0644);
    return true;
}

}  // namespace mmlock
