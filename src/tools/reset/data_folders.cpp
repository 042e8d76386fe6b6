// Emptying the application's data folders. The folders sit in the all-users
// data folder, which other accounts may write to, so a link planted on the
// way must never lead the removal anywhere else: no link below the base is
// followed, and a link in the way of the folder itself refuses the step.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Path.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "reset.h"

namespace twreset {

namespace {

constexpr char const* kProductFolders[] = {"Mirelo", "Tintwise 7"};

std::string joined(std::string const& folder, std::string const& name) {
    return Poco::Path(Poco::Path(folder), name).toString();
}

bool isLink(std::string const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string realPath(std::string const& path) {
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    return real ? std::string(real.get()) : std::string();
}

// Removes an entry with everything below it. A link goes as a link.
void removeEntry(std::string const& path) {
    if (isLink(path)) {
        if (::unlink(path.c_str()) != 0) throw std::runtime_error("cannot remove link " + path);
        return;
    }
    Poco::File entry(path);
    if (!entry.exists()) return;
    if (entry.isDirectory()) {
        // Swapped for a link since it was looked at: stop rather than follow it.
        if (realPath(path) != path) throw std::runtime_error("folder moved under the reset: " + path);
        std::vector<std::string> names;
        entry.list(names);
        for (std::string const& name : names) removeEntry(joined(path, name));
    }
    entry.remove(false);
}

}  // namespace

bool emptyDataFolder(std::string const& base, std::string const& name) {
    // No base folder: nowhere to look, and never the file-system root instead.
    if (base.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    try {
        // The base itself may be a link (a relocated data folder); below it nothing may be.
        std::string folder = realPath(base);
        if (folder.empty()) return true;  // no data folder, nothing to empty
        std::vector<std::string> steps(std::begin(kProductFolders), std::end(kProductFolders));
        steps.push_back(name);
        for (std::string const& step : steps) {
            folder = joined(folder, step);
            if (isLink(folder)) return false;
            if (!Poco::File(folder).exists()) return true;
        }
        if (!Poco::File(folder).isDirectory()) return false;
        if (realPath(folder) != folder) return false;

        std::vector<std::string> names;
        Poco::File(folder).list(names);
        for (std::string const& entry : names) removeEntry(joined(folder, entry));
        return true;
    } catch (Poco::Exception const&) {
        return false;
    } catch (std::exception const&) {
        return false;
    }
}

}  // namespace twreset
