// Where the main program's files lie: the path value it builds them with, the
// two layouts ("execonf.json" beside the program chooses the standalone one),
// and the folders of each layout. Paths are UTF-8 texts with "/" separators.
// The layout flag is decided once per process, on the first folder request,
// from the program's own folder only (never the working directory).
#pragma once

#include <string>

namespace tw7 {

class Path {
public:
    Path() = default;
    explicit Path(std::string const& text) { assign(text); }
    virtual ~Path() = default;

    // Stores the text without one trailing "/" (one only, not a run).
    Path& assign(std::string const& text);
    // Appends "/" and the component (without one leading "/" of it), then assigns.
    Path& appendPathComponent(std::string const& component);
    Path appendingPathComponent(std::string const& component) const;
    // Drops the text from the last "/" on, unless that "/" is the first character.
    Path& removeLastPathComponent();

    std::string const& string() const { return text_; }
    char const* c_str() const { return text_.c_str(); }

    static Path executableDirectory();
    static Path dataDirectory();          // machine-wide data
    static Path userDataDirectory();      // per-user data
    static Path pluginsDirectory();       // the plug-in registry
    static Path localStorageDirectory();  // the page's storage

private:
    std::string text_;
};

// The layout flag: true when the program's "execonf.json" says "isStandalone".
bool isStandalone();

// Creates the folder and its missing parents; true when it exists afterwards.
bool make_directory(Path const& path);

namespace detail {
// "isStandalone" of the execution configuration file at `path`: true for the
// boolean true, a non-zero number and the text "true"; false for anything
// else, a missing member, a file that is not an object or no file at all. A
// member read before a syntax error counts.
bool readStandaloneFlag(std::string const& path);
// The folders from their roots, so the table can be tested without the process.
struct Roots {
    std::string executable;
    std::string commonData;  // the all-users application data folder
    std::string userData;    // the user's application data folder
};
enum class Folder { Data, UserData, Plugins, LocalStorage };
Path folder(Folder which, bool standalone, Roots const& roots);
}  // namespace detail

}  // namespace tw7
