// Folders and settings of the plug-in modules: a path type over the bridge
// framework's fs::Path ("/" separators, never a trailing one), the fixed set
// of folders the plug-ins find their files in, the standalone flag read once
// from the program folder's "execonf.json", the settings read once from the
// data folder's "config.json", the text conversions and three file
// operations. Everything here may be called from any thread; the two
// process-wide values are made once, safely, and never change afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/path.h"

namespace tw7 {

class Path : public fs::Path {
public:
    Path() = default;
    Path(std::string const& text) : fs::Path(text) {}  // NOLINT: texts convert freely
    Path(char const* text) : fs::Path(text) {}         // NOLINT
    Path(fs::Path const& other) : fs::Path(other) {}   // NOLINT
    ~Path() override = default;

    // Appends the text unchanged (no separator; for extensions) and re-assigns.
    Path& append(std::string const& text);
    // The same as appendPathComponent, on a copy.
    Path appendingPathComponent(std::string const& component) const;
    // Drops the last component; a path whose only separator is its first
    // character, or that has none, stays as it is.
    Path& removeLastPathComponent();
    // The text after the last separator; empty when there is none or it is
    // the first character ("/name" and "name" have no last component).
    std::string lastPathComponent() const;
    // lastPathComponent without its last extension; a name without "." or
    // whose only "." leads (".hidden") is kept whole.
    std::string lastPathComponentWithoutExtension() const;

    static Path executableDirectory();
    // Standalone: <program folder>/data; otherwise the machine-wide data
    // folder + "Mirelo/Tintwise 7".
    static Path dataDirectory();
    // Standalone: <program folder>/plugins; otherwise <data>/plugins.
    static Path pluginsDirectory();
    // <plugins>/exports/linux.x86_64: where the loadable libraries live.
    static Path exportsDirectory();
    static Path logDirectory();  // <data>/log
    static Path colorDirectory();
    static Path temporaryDirectory();
    // <temporary>/com.mirelo.tw7, the plug-ins' scratch folder, made when
    // missing (work_folder.h).
    static Path workDirectory();

    // The same folders for a given installation kind, for callers and tests
    // that must not depend on the process-wide flag.
    static Path dataDirectory(bool standalone);
    static Path pluginsDirectory(bool standalone);
};

inline constexpr char kPlatformFolder[] = "linux.x86_64";
inline constexpr char kDataFolderName[] = "Mirelo/Tintwise 7";

std::string executablePath();
std::string commonApplicationDataPath();  // empty on failure

// Computed once: "isStandalone" of "execonf.json" in the program's folder.
bool isStandalone();
// The flag as read from the "execonf.json" of that folder (no caching).
bool readStandaloneFlag(Path const& folder);

struct Config {
    int32_t iccprofileRotationCount = 50;
    std::string logLevel;

    // Computed once from <data>/config.json.
    static Config const& shared();
    // The settings of that file (defaults when it is missing or no object).
    static Config read(Path const& file);
};

// The system code page is UTF-8 here, so this is identity up to the first NUL.
std::string Utf8ToAnsi(std::string const& text);
std::string AnsiToUtf8(std::string const& text);
std::string Utf16ToUtf8(std::u16string const& text);

// A path the page sent, as a Path. Throws 400 "BadRequestError" with the
// message when the text is empty, holds a NUL (the system would see only the
// part before it) or is relative (it would be read against the program's
// working folder, which the page cannot know).
Path requestPath(std::string const& text, std::string const& message);

// The files (not folders) of the folder, in listing order, as full paths.
std::vector<Path> files_in_directory(Path const& folder);
// Creates the folder and its parents; true also when it exists already.
bool make_directory(Path const& folder);
bool remove_file(Path const& path);

}  // namespace tw7
