// The framework's path value and the few file operations it needs, over
// std::filesystem. Paths are UTF-8 texts with "/" as separator and no trailing
// separator (the root "/" excepted). Values only; safe from any thread.
// This is the one file to switch when the shared path type of the bridge
// support library is taken over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plg {

class Path {
public:
    Path() = default;
    Path(std::string text) { assign(std::move(text)); }  // NOLINT: texts convert freely
    Path(const char* text) { assign(text ? std::string(text) : std::string()); }

    // Stores the text with one trailing separator dropped.
    Path& assign(std::string text);
    // Appends one component; one leading separator of the component is ignored,
    // so "a" + "/b" and "a" + "b" are the same path.
    Path& appendPathComponent(const std::string& component);

    const std::string& string() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    bool operator==(const Path&) const = default;

private:
    std::string text_;
};

// Joined copy: Path(base).appendPathComponent(component).
Path join(const Path& base, const std::string& component);

// The text before the last separator; unchanged without one, or when the only
// separator is the first character.
Path parentOf(const Path& path);

// Whole-path tests; links are followed, as a caller opening the path would.
bool exists(const Path& path);   // a file or a folder
bool isFile(const Path& path);   // an entry that is not a folder
bool isDirectory(const Path& path);

// Makes the folder with its missing parents; true when it exists afterwards.
bool makeDirectories(const Path& path);

// Entry names of a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> listEntries(const Path& folder);

// Replaces the file's content by writing a temporary file in the same folder
// and renaming it over the old one, so readers see the old or the new bytes,
// never a part. False (and the old file untouched) on any failure.
bool writeFileReplacing(const Path& path, std::string_view bytes);

}  // namespace plg
