#include "folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include <bridge/path.h>
#include <pocketjson/pocketjson.h>

namespace tw7 {

namespace {
constexpr char kSeparator = '/';
constexpr char kProductFolder[] = "Mirelo/Tintwise 7";

detail::Roots processRoots() {
    return detail::Roots{Path::executableDirectory().string(), fs::common_application_data_directory().string(),
                         fs::user_application_data_directory().string()};
}
}  // namespace

Path& Path::assign(std::string const& text) {
    text_ = text;
    if (!text_.empty() && text_.back() == kSeparator) text_.pop_back();
    return *this;
}

Path& Path::appendPathComponent(std::string const& component) {
    std::string text = text_ + kSeparator;
    text += !component.empty() && component.front() == kSeparator ? component.substr(1) : component;
    return assign(text);
}

Path Path::appendingPathComponent(std::string const& component) const {
    Path copy(*this);
    copy.appendPathComponent(component);
    return copy;
}

Path& Path::removeLastPathComponent() {
    std::string::size_type const at = text_.rfind(kSeparator);
    if (at != std::string::npos && at != 0) text_.resize(at);
    return *this;
}

Path Path::executableDirectory() { return Path(fs::executable_directory().string()); }

Path Path::dataDirectory() { return detail::folder(detail::Folder::Data, isStandalone(), processRoots()); }
Path Path::userDataDirectory() { return detail::folder(detail::Folder::UserData, isStandalone(), processRoots()); }
Path Path::pluginsDirectory() { return detail::folder(detail::Folder::Plugins, isStandalone(), processRoots()); }
Path Path::localStorageDirectory() {
    return detail::folder(detail::Folder::LocalStorage, isStandalone(), processRoots());
}

bool isStandalone() {
    // The configuration beside the program decides; a file in whatever folder
    // the program was started from must not move its data.
    static bool const standalone =
        detail::readStandaloneFlag(Path::executableDirectory().appendingPathComponent("execonf.json").string());
    return standalone;
}

bool make_directory(Path const& path) {
    std::string const& text = path.string();
    if (text.empty()) return false;
    for (std::string::size_type at = text.find(kSeparator, 1);; at = text.find(kSeparator, at + 1)) {
        std::string const part = at == std::string::npos ? text : text.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace detail {

bool readStandaloneFlag(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pocketjson::Value const document = pocketjson::parse(text, pocketjson::ParseOption(0));
    return document["isStandalone"].toBool(false);
}

Path folder(Folder which, bool standalone, Roots const& roots) {
    Path const executable(roots.executable);
    switch (which) {
    case Folder::Data:
        return standalone ? executable.appendingPathComponent("data")
                          : Path(roots.commonData).appendingPathComponent(kProductFolder);
    case Folder::UserData:
        return standalone ? executable.appendingPathComponent("data")
                          : Path(roots.userData).appendingPathComponent(kProductFolder);
    case Folder::Plugins:
        return (standalone ? executable : folder(Folder::Data, false, roots)).appendingPathComponent("plugins");
    case Folder::LocalStorage:
        return (standalone ? executable : folder(Folder::UserData, false, roots)).appendingPathComponent("localStorage");
    }
    return Path();
}

}  // namespace detail
}  // namespace tw7
