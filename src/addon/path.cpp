/*
 * Implements the path value as plain text handling and the file operations as thin calls that
 * report failure through their result. Path's assign is the one place where text is normalised,
 * and joining goes through it too. Only writeFileReplacing has several dependent steps: write,
 * flush, close, then rename.
 */
#include "path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace plg {

namespace stdfs = std::filesystem;

Path& Path::assign(std::string text) {
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    text_ = std::move(text);
    return *this;
}

Path& Path::appendPathComponent(const std::string& component) {
    // The separator is added in any case and assign drops it again if nothing follows: "/a" with
    // "" gives "/a", while "" with "b" gives "/b".
    std::string joined = text_ + "/";
    if (!component.empty() && component.front() == '/')
        joined.append(component, 1, std::string::npos);
    else
        joined += component;
    return assign(std::move(joined));
}

Path join(const Path& base, const std::string& component) {
    Path p = base;
    p.appendPathComponent(component);
    return p;
}

Path parentOf(const Path& path) {
    const std::string& t = path.string();
    auto cut = t.rfind('/');
    // Returning the path itself is the stop signal for callers that climb folder by folder; they
    // compare the parent with the path they came from.
    if (cut == std::string::npos || cut == 0) return path;
    return Path(t.substr(0, cut));
}

bool exists(const Path& path) {
    std::error_code ec;
    return !path.empty() && stdfs::exists(path.string(), ec);
}

bool isFile(const Path& path) {
    std::error_code ec;
    auto st = stdfs::status(path.string(), ec);
    return !ec && stdfs::exists(st) && !stdfs::is_directory(st);
}

bool isDirectory(const Path& path) {
    std::error_code ec;
    return !path.empty() && stdfs::is_directory(path.string(), ec);
}

bool makeDirectories(const Path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    stdfs::create_directories(path.string(), ec);
    // Judged by the state on disk, because create_directories also returns false when the folder
    // was already there.
    return isDirectory(path);
}

std::vector<std::string> listEntries(const Path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    stdfs::directory_iterator it(folder.string(), ec), end;
    // An error while opening gives an empty list; one during the walk ends it with the names read
    // so far.
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    return names;
}

bool writeFileReplacing(const Path& path, std::string_view bytes) {
    // The temporary file sits beside the target so the rename stays on one
    // file system; the leading dot keeps it out of plain listings.
    const std::string& t = path.string();
    auto cut = t.rfind('/');
    std::string folder = cut == std::string::npos ? std::string() : t.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? t : t.substr(cut + 1);
    if (name.empty()) return false;
    std::string tmpl = folder + "." + name + ".XXXXXX";
    // mkstemp writes the chosen name into tmpl, which the rename and unlink below then use.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; a rewritten framework file keeps the
    // ordinary mode that creating it afresh would give.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        // write may take only part of the bytes, so the loop advances by n; an interrupted call is
        // simply repeated.
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = false; break; }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so the final name does not come to stand for content that has not
    // reached the disk.
    ok = ok && fsync(fd) == 0;
    // close stands first so the descriptor is released even after an earlier failure.
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmpl.c_str());
    return ok;
}

}  // namespace plg
