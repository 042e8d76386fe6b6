/*
 * Makes the private work folder and writes scratch files into it. Each ScratchFile asks
 * workDirectory first, so the folder's checks run again for every file and their exceptions pass
 * through its constructor. Once a file exists, its object owns it and unlinks it at the end.
 */
#include "runtime/work_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "bridge/bridge_result.h"

namespace tw7 {

Path Path::workDirectory() {
    Path const folder = temporaryDirectory().appendingPathComponent(kWorkFolderName);
    make_directory(temporaryDirectory());
    std::string const text = folder.string();
    if (::mkdir(text.c_str(), 0700) != 0 && errno != EEXIST)
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to create the work folder.");
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR here, where stat would
    // accept it.
    if (::lstat(text.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "The work folder is not the user's own.");
    if ((st.st_mode & 077) != 0 && ::chmod(text.c_str(), 0700) != 0)
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "The work folder is not the user's own.");
    return folder;
}

ScratchFile::ScratchFile(std::string const& stem, std::string const& suffix, std::vector<uint8_t> const& bytes) {
    std::string pattern = Path::workDirectory().appendingPathComponent(stem + "-XXXXXX").string() + suffix;
    // mkstemps replaces the six X in place and needs the suffix length to find them.
    int const fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    path_ = Path(pattern);
    if (fd < 0) return;
    created_ = true;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // close stands first so that it runs after a short write too; swapped, the && would skip it
    // and leak the descriptor.
    written_ = ::close(fd) == 0 && done == bytes.size();
}

ScratchFile::~ScratchFile() {
    if (created_) ::unlink(path_.string().c_str());
}

}  // namespace tw7
