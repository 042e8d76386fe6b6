// Automatic and manual backups of databases and the automatic restore of a
// database that fails to open, from the newest archive that verifies (older
// ones in turn). Progress goes to the page as "DBAutoBackup" and
// "DBAutoRestore" events and to the data store's log. Runs on the caller's
// thread; callers hold the database manager's mutex.
#pragma once

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/path.h"
#include "db/db_base.h"
#include "db/db_manager.h"

namespace brioche::db {

// The manager's settings overlaid with `overrides`, with the backup folder filled in.
AutoBackupSettings GetAutoBackupSettings(pocketjson::Value const& overrides);

// Retrying file operations: up to `attempts` tries, 100 ms (scaled by
// TINTWISE_TIME_SCALE) after each failed one; 0 attempts is a failure.
bool remove_directory(fs::Path const& path, int attempts);  // with its contents
bool remove_file(fs::Path const& path, int attempts);
bool rename(fs::Path const& source, fs::Path const& target, int attempts);

// Archives the closed database at `path`; the archive's path, "" on failure
// (reported by a "DBAutoBackup" "error" event unless quiet). Prunes the
// database's archives to maxOutputCount afterwards, oldest first.
fs::Path AutoBackup(AutoBackupSettings const& settings, fs::Path const& path, DBOpenOptions const& options,
                    bool quiet);
void PostAutoBackError(fs::Path const& path, std::string const& message);

// Opens `database` at `path`: a backup first unless skipBackup, and a restore
// from the archives when the open fails for any reason but "DBLockError" or
// "NotFoundError". Returns the model list.
pocketjson::Value OpenWithAutoBackup(DBBase* database, AutoBackupSettings const& settings, fs::Path const& path,
                                     DBOpenOptions const& options, bool skipBackup, std::vector<fs::Path> tried);
// Restores the newest archive not in `tried` and reopens; 500 "DBRestoreError"
// when none is left.
pocketjson::Value AutoRestore(DBBase* database, AutoBackupSettings const& settings, fs::Path const& path,
                              DBOpenOptions const& options, std::vector<fs::Path> tried);
// Backs an open database up (no events) and reopens it; {"backup", "path"}.
pocketjson::Value ManualBackup(DBBase* database, AutoBackupSettings const& settings, DBOpenOptions const& options);

}  // namespace brioche::db
