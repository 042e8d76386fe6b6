// Zip archives (PKWARE format, deflate) of libcream: packing a file or a
// folder tree, and extracting an archive into a folder. Entry names are
// relative with "/" separators; an entry whose name would land outside the
// target folder stops the extraction before anything of it is written.
// Free functions reporting success only; they never throw.
#pragma once

#include "bridge/path.h"

// Creates (or replaces) the archive from a file (one entry, its bare name) or
// a folder (every file below it, relative to it, a linked folder under each
// name that reaches it; folders get no entries). The archive itself, and an
// older one it replaces, are never packed. An existing archive is replaced as
// fs::copy_unlocked_file replaces a file: it keeps its mode, and a held one or
// one we may not write fails. A failed compression leaves no partial archive
// and an older one as it was. Where no file can be made beside it, the older
// archive is written in place (fs::write_and_replace) once the new one is
// whole in the system's temporary folder: only a failure while it is filled
// leaves it partly written, and one that is the source's own file is refused
// untouched. An archive of more than 65,535 entries gets the zip64 end record
// and its locator (APPNOTE 4.3.14, 4.3.15) before its end record, whose
// counts hold 0xFFFF; one of fewer entries is as minizip writes it.
bool ZipCompressTo(fs::Path const& source, fs::Path const& archive);
bool ZipCompressDirectory(void* zip, fs::Path const& folder, fs::Path const& base);
bool ZipCompressFile(void* zip, fs::Path const& file, fs::Path const& base);

// Extracts every entry in archive order into the folder (made when missing);
// existing files of the same names are replaced. An entry that does not come
// out whole (short of its stated size, or with a wrong CRC-32) fails it, as
// does a FIFO at an entry's name. What was extracted before a failure stays.
// Where the count is 0xFFFF (an end record of 0xFFFF without zip64 end
// record, as archives of 65,535 entries and more by minizip are), the entry
// list ends where the central directory ends by the archive's records.
bool ZipDecompressTo(fs::Path const& archive, fs::Path const& folder);
bool ZipDecompressFile(void* unzip, fs::Path const& folder);
