#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "internal.h"

namespace sightsys {

std::optional<std::string> readFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

std::string readLine(std::string const& path) {
    auto text = readFile(path);
    if (!text) return {};
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
        text->pop_back();
    return *text;
}

std::string readLink(std::string const& path) {
    std::string buf(4096, '\0');
    ssize_t const n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

std::optional<std::vector<std::string>> listFolder(std::string const& path) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string const n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string trim(std::string const& text) {
    auto const b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto const e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

std::string squeezeBlanks(std::string const& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}

char const* keep(std::string& slot, std::string const& value) {
    if (slot != value) slot = value;
    return slot.c_str();
}

}  // namespace sightsys
