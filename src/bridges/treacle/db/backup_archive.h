// Backup archives of a database: zip files in the backup folder named
// "<base>-<UTC yyyymmddhhmmss>-<sha256 of the file>.zip", where <base> is the
// database path's last component without its extension. The digest in the
// name is the only check value; the zip's comment names the database the
// archive was made from, so databases sharing a base name ("db.0", "db.1")
// never take each other's archives. Stateless functions; callers hold the
// database manager's mutex.
#pragma once

#include <string>
#include <vector>

#include "bridge/path.h"

namespace brioche::db {

struct AutoBackupSettings;

// Last component of the path ("" for an empty path).
std::string lastComponent(fs::Path const& path);
// Last component without its extension; a leading "." is no extension.
std::string baseNameOf(fs::Path const& path);

// 64 lower-case hex digits of the file's SHA-256; false for a file that can't
// be read and for an empty file (no digest then), `digest` untouched.
bool CalcSHA256Hash(fs::Path const& path, std::string& digest);

// Zips a folder (its files, recursively, relative to it) or one file into
// `archive`, replacing a file there. The archive's comment records
// `sourceName`. A failure deletes the partial archive.
bool ZipCompressTo(fs::Path const& source, fs::Path const& archive, std::string const& sourceName);
// Extracts every entry below `folder` (made when missing). An archive with an
// entry that would land outside the folder (absolute, or with a ".."
// component) is refused before anything is written; so is one without entries.
bool ZipDecompressTo(fs::Path const& archive, fs::Path const& folder);
// The database name recorded in the archive's comment; "" when none.
std::string ArchiveSourceName(fs::Path const& archive);

// The valid archives of the database at `databasePath` in the backup folder,
// oldest first. Removes what this store wrote and can no longer use: leftover
// temporary archives ("<base>-<14 digits>", no extension) and archives of the
// final name form whose bytes no longer match their digest. Everything else
// in the folder is left alone.
std::vector<fs::Path> FindBackupFiles(AutoBackupSettings const& settings, fs::Path const& databasePath);

// The backup folder of the settings: their outputDirectory, or the manager's
// folder of databases with "backup" appended while none is set.
fs::Path backupFolderOf(AutoBackupSettings const& settings);

}  // namespace brioche::db
