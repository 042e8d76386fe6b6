// The file and folder operations under libcream's resources, on top of the
// framework's fs:: layer. Free functions; they report through their results
// and never throw. Writers, removers and replacers honour the write lock that
// FileLock holds (an open-file lock, so it also covers other processes that
// lock the same way): a file locked elsewhere is neither rewritten, replaced
// nor removed, and the operation answers false.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bridge/path.h"

namespace fs {

// 0 none; kIOErrorOpen when the file cannot be opened.
using IOError = std::uint32_t;
inline constexpr IOError kIOErrorOpen = 0x80000001u;

// The text before the last "/"; "/" for a name directly below the root; the
// path itself when it holds no "/".
Path parent_directory(Path const& path);

// Size in bytes of an existing file; -1 when it cannot be read.
std::int64_t file_size(Path const& path);

// "rb" reads; "wb" (create or empty) and "ab" (append, create when missing)
// take the file's write lock first and answer null when another holder has it.
// The lock ends with fclose. A FIFO nobody reads answers null at once.
std::FILE* open_file(Path const& path, char const* mode);
// The same for a file its caller opened for writing itself, so that what is
// written goes into the file it opened and checked, whatever its name leads
// to by then. Takes over fd: on null it is closed, else fclose closes it.
// The caller opens it with O_NONBLOCK, as open_file does; writes through the
// answer block as usual.
std::FILE* open_for_writing(int fd, char const* mode);

// The whole file; *error is kIOErrorOpen when it cannot be opened. A failing
// read ends the content as well.
std::vector<std::uint8_t> bytes_with_contents_of_file(Path const& path, IOError* error);

// Writes EF BB BF (when utf8BOM) and the text with open_file in `mode`;
// true only when every byte was written.
bool write_string_to_file(Path const& path, std::string const& text, bool utf8BOM, char const* mode);

// Whether another holder has the file's write lock.
bool is_write_locked(Path const& path);

// A temporary file and the descriptor that created it, open for reading and
// writing. Its content goes through the descriptor, never through the name:
// whoever may write the folder can put something else under that name.
struct TemporaryFile {
  Path path;
  int fd = -1;  // -1 when none could be made; the caller closes it
};

// Creates a new, empty temporary file in the same folder as path, under a
// name of its own of fixed length.
TemporaryFile temporary_beside(Path const& path);

// Removes a file unless another holder has its lock.
bool remove_unlocked_file(Path const& path);
// Renames source over destination, replacing what is there unless another
// holder has that file's lock or it is a file we may not write. A link there
// is replaced itself, never the file it points to; a folder there is not
// replaced.
bool replace_unlocked_file(Path const& source, Path const& destination);
// Writes the new content of a destination into the descriptor it is given.
using WriteContent = std::function<bool(TemporaryFile const&)>;
// Opens the new content of a destination, whole, to read from its start (a
// copy's source): the descriptor, the caller's to close, or -1.
using OpenContent = std::function<int()>;
// The file the new content is made from, and the answer when the destination
// written in place turns out to be that file itself.
struct SameFile {
  Path const& source;
  bool answer;
};
// Writes destination's new content through `write` into a temporary beside
// it, then replaces destination with replace_unlocked_file: a failure at any
// point leaves the destination as it was and removes the temporary. A
// replaced file keeps its permission bits, less a set-user-id or set-group-id
// bit whose owner or group the new file does not have. A destination that is
// a folder, or a link to one, fails before anything is written.
// Where no file can be made beside an existing destination, the destination
// itself is written (same file, owner and mode, less the set-id bits that the
// system clears on a write), provided it is a regular file, not a link, may be
// written and is not held, and, in a folder with the sticky bit, is the
// user's own or in a folder of the user's own. Its lock is taken first; then
// the new content is made whole, from `whole` where given, else by `write`
// into a file without a name in the system's temporary folder (`write` gets
// the destination's path with that file's descriptor). Only then is the
// destination emptied and filled: a failure before leaves it as it was, one
// while it is filled as far as it was written. When it is the source's own
// file it is left untouched and the answer is `same.answer`.
bool write_and_replace(Path const& destination, SameFile const& same, WriteContent const& write,
                       OpenContent const& whole = {});
// write_and_replace with the source file's content.
bool copy_unlocked_file(Path const& source, Path const& destination);
// fs::move_file of an unlocked source; never replaces an existing destination.
bool move_unlocked_file(Path const& source, Path const& destination);

// The entries of a folder as full paths, in listing order.
void paths_in_directory(std::vector<Path>& paths, Path const& folder);

// Deletes the folder's entries in listing order, then the folder. Without
// recursive, a subfolder stops it with false (entries before it stay deleted).
// Links are removed, never followed. A folder deeper than kMaxFolderDepth
// below `folder`, or one met inside itself (a mount back up), stops it with
// false.
bool remove_directory(Path const& folder, bool recursive);

// Copies the folder's contents into destination (made with its parents when
// missing), merging: files of the same name are replaced (copy_unlocked_file),
// others stay. Without recursive a subfolder stops it with false. Only regular
// files and folders are copied, links followed: a folder reached under several
// names is copied under each. A folder that contains itself through a link,
// the destination met inside the source, a folder deeper than kMaxFolderDepth
// and a walk past kMaxFolderReentries fail.
bool copy_directory(Path const& source, Path const& destination, bool recursive);

}  // namespace fs
