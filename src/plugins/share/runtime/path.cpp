/*
 * Builds every folder the plug-ins use from a few system roots and reads the two JSON files that
 * steer them. Path edits go through the base class's assign, so each result is normalised like a
 * newly built path. The installation kind comes first: isStandalone reads its flag beside the
 * executable, dataDirectory and pluginsDirectory choose their root by it, and the exports and log
 * folders hang below those. Config::shared depends on that choice in turn, because its file lies
 * in the data folder.
 */
#include "runtime/path.h"

#include "bridge/request_text.h"
#include "bridge/string_util.h"

#include <fstream>
#include <iterator>

#include <pocketjson/pocketjson.h>

namespace tw7 {

namespace {

// The whole file as a JSON value; null when it does not open.
pocketjson::Value readJsonFile(Path const& file) {
    std::ifstream in(file.string(), std::ios::binary);
    // A null value rather than an error lets the callers treat a missing file like one without the
    // wanted keys.
    if (!in) return pocketjson::Value();
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return pocketjson::parse(text, 0);
}

}  // namespace

Path& Path::append(std::string const& text) {
    assign(string() + text);
    return *this;
}

Path Path::appendingPathComponent(std::string const& component) const {
    Path copy(*this);
    copy.appendPathComponent(component);
    return copy;
}

Path& Path::removeLastPathComponent() {
    auto const cut = string().find_last_of(fs::kSeparator);
    // A cut at 0 is refused because the remainder would be empty: "/a" stays "/a", while "a/b"
    // becomes "a".
    if (cut != std::string::npos && cut != 0) assign(string().substr(0, cut));
    return *this;
}

std::string Path::lastPathComponent() const {
    std::string const& text = string();
    auto const cut = text.find_last_of(fs::kSeparator);
    if (cut == std::string::npos || cut == 0) return std::string();
    std::string const last = text.substr(cut + 1);
    // Ends the name at an embedded NUL, where a C call would stop reading it too; without one,
    // find gives npos and substr keeps the whole text.
    return last.substr(0, last.find('\0'));
}

std::string Path::lastPathComponentWithoutExtension() const {
    std::string const last = lastPathComponent();
    auto const dot = last.find_last_of('.');
    // A dot at 0 marks a hidden name, not an extension: ".hidden" stays whole, "archive.old.json"
    // gives "archive.old".
    if (dot == std::string::npos || dot == 0) return last;
    return last.substr(0, dot);
}

Path Path::executableDirectory() { return Path(executablePath()).removeLastPathComponent(); }

Path Path::dataDirectory(bool standalone) {
    if (standalone) return executableDirectory().appendingPathComponent("data");
    return Path(commonApplicationDataPath()).appendingPathComponent(kDataFolderName);
}

Path Path::pluginsDirectory(bool standalone) {
    if (standalone) return executableDirectory().appendingPathComponent("plugins");
    return dataDirectory(false).appendingPathComponent("plugins");
}

Path Path::dataDirectory() { return dataDirectory(isStandalone()); }
Path Path::pluginsDirectory() { return pluginsDirectory(isStandalone()); }

Path Path::exportsDirectory() {
    return pluginsDirectory().appendingPathComponent("exports").appendingPathComponent(kPlatformFolder);
}

Path Path::logDirectory() { return dataDirectory().appendingPathComponent("log"); }

// The user's ICC folder: where the system's colour management looks first.
Path Path::colorDirectory() { return Path(fs::user_color_profile_directory()); }

Path Path::temporaryDirectory() { return Path(fs::temporary_directory()); }

std::string executablePath() { return fs::executable_path().string(); }

std::string commonApplicationDataPath() { return fs::common_application_data_directory().string(); }

bool readStandaloneFlag(Path const& folder) {
    pocketjson::Value const root = readJsonFile(folder.appendingPathComponent("execonf.json"));
    return root["isStandalone"].toBool(false);
}

// Read from the program's folder, never the current one: a file planted in
// whatever folder the program was started from must not move the folders
// that libraries are loaded from.
bool isStandalone() {
    // The function-local static is initialised once even when threads race here, so later edits of
    // "execonf.json" show only after a restart.
    static bool const flag = readStandaloneFlag(Path::executableDirectory());
    return flag;
}

Config Config::read(Path const& file) {
    Config config;
    pocketjson::Value const root = readJsonFile(file);
    if (root.isObject()) {
        // This 50 repeats the member's default in path.h and must change with it: this one serves
        // an object without the key, the other a missing file or a root that is no object.
        config.iccprofileRotationCount = root["iccprofileRotationCount"].toInt(50);
        config.logLevel = root["logLevel"].toString(std::string());
    }
    return config;
}

Config const& Config::shared() {
    static Config const config = read(Path::dataDirectory().appendingPathComponent("config.json"));
    return config;
}

std::string Utf8ToAnsi(std::string const& text) {
    std::string converted = text;
    return string::utf8_to_ansi(converted);
}

std::string AnsiToUtf8(std::string const& text) {
    std::string converted = text;
    return string::ansi_to_utf8(converted);
}

std::string Utf16ToUtf8(std::u16string const& text) { return string::to_utf8(text); }

std::vector<Path> files_in_directory(Path const& folder) {
    std::vector<std::string> names;
    fs::items_in_directory(names, folder);
    std::vector<Path> files;
    for (std::string const& name : names) {
        // Listed names are relative to the folder, so they are joined to it before the folder
        // test; otherwise the test would look in the current folder.
        Path const path = folder.appendingPathComponent(name);
        if (!fs::is_directory(path)) files.push_back(path);
    }
    return files;
}

bool make_directory(Path const& folder) { return fs::make_directory(folder); }

bool remove_file(Path const& path) { return fs::remove_file(path); }

Path requestPath(std::string const& text, std::string const& message) {
    brioche::BridgeCheckAbsolutePath(text, message);
    return Path(text);
}

}  // namespace tw7
