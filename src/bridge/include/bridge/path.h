// Paths as UTF-8 text with the symbolic roots the page writes (":home",
// ":temporary", ...), the standard folders behind those roots, and the file
// operations the bridges share. `fs::Path` is a plain value; the folder and
// file functions are stateless (they read the environment and the file system
// on every call), report failure through their results and never throw.
// The platform layer (src/platform/<os>) implements everything below marked
// "platform"; the roots of the plug-in registry (":registry", ":html",
// ":exports") are resolved on top of fs::resolve_standard_path by the bridges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/datetime.h"

namespace fs {

inline constexpr char kSeparator = '/';

class Path {
 public:
  Path() = default;
  Path(std::string const& text) { assign(text); }
  Path(char const* text) { assign(text ? std::string(text) : std::string()); }
  virtual ~Path() = default;

  // Stores the text and drops one trailing "/" or "\" (a text ending in two
  // keeps one). The root "/" alone stays "/". Roots are not resolved here.
  Path& assign(std::string const& text);

  // Appends "/" and the component, without one leading "/" or "\" of the
  // component; then drops a trailing separator as assign does. Appending ""
  // leaves the path unchanged.
  Path& appendPathComponent(std::string const& component);

  std::string const& string() const { return text_; }
  char const* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }

  bool operator==(Path const& other) const { return text_ == other.text_; }

 private:
  std::string text_;
};

// Replaces every symbolic root of the text by its folder, in this order:
// ":executable", ":bundle", ":temporary", ":common_application_data",
// ":user_application_data", ":common_color_profile", ":user_color_profile",
// ":home", ":desktop". A folder is asked for only when its root occurs; an
// empty folder replaces its root by nothing.
Path resolve_standard_path(std::string const& text);
// The same; *unresolved becomes true when a root occurs whose folder is empty
// (that root then names nothing; the caller decides), else it is left alone.
Path resolve_standard_path(std::string const& text, bool* unresolved);

// Standard folders (platform). None checks that the folder exists.
Path executable_path();
Path executable_directory();  // executable_path() without its last component
Path bundle_directory();
Path temporary_directory();
Path common_application_data_directory();
Path user_application_data_directory();
Path common_color_profile_directory();
Path user_color_profile_directory();
Path home_directory();
Path desktop_directory();
Path user_startup_directory();

// File operations (platform). Paths are used as given, without roots.
bool is_file(Path const& path);       // an existing regular file
bool is_directory(Path const& path);  // an existing folder
bool exists(Path const& path);        // an existing file or folder
// Copies the content, replacing an existing destination only once the whole
// copy has been written; a failed copy leaves the destination as it was.
// An existing regular file its user may not write is left as it is and the
// copy fails, as with `cp`. A link at the destination is followed.
// Where no file can be made beside an existing regular file, that file is
// written in place once the source is open: a failed write then leaves it
// emptied or partly written.
bool copy_file(Path const& source, Path const& destination);
// Opens a file to copy from: read only, anything but a folder; the
// descriptor, the caller's to close, or -1.
int open_source(Path const& source);
// Copies what is left to read of `in` into `out`, from their current
// offsets; a read error fails it as a write error does. Both stay open.
bool copy_descriptor(int in, int out);
// Copies the content into the open descriptor, from its current offset,
// never reopening anything by name; the descriptor stays open.
bool copy_file_into(Path const& source, int fd);
// Writes the bytes to a new file beside the path and renames it over the
// path, so a reader sees the old content or the new, never half of one.
bool replace_file_contents(Path const& path, std::string const& bytes);
// Renames; never replaces an existing destination.
bool move_file(Path const& source, Path const& destination);
bool remove_file(Path const& path);
// Size that the path's status reports; all bits set when it can't be read.
std::uint64_t file_size_of(Path const& path);
// Modification time in UTC; all fields 0 when unknown.
DateTime file_modification_date(Path const& path);
// Creates the folder and its missing parents; true when the folder exists
// afterwards (also when it existed before), false otherwise.
bool make_directory(Path const& path);
bool remove_directory(Path const& path);  // an empty folder only
// Appends the entry names (not paths) of the folder in listing order, without
// "." and ".."; a folder that can't be opened appends nothing.
void items_in_directory(std::vector<std::string>& names, Path const& path);

}  // namespace fs
