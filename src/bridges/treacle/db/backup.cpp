/*
 * Zips a database into a backup archive, prunes old archives, and puts one back when the database
 * won't open. OpenWithAutoBackup and AutoRestore call each other: a failed open leads to a
 * restore, and a finished restore leads to another open. The `tried` list travels through that
 * loop and gains one archive a round, so the search moves on to older archives until it runs out.
 * During the swap the old database waits under its path plus "_tmp", a name the next open looks
 * for. The database is closed before it is archived or replaced, and reopened afterwards.
 */
#include "db/backup.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <bridgehelper/bridge_helper.h>

#include "bridge/bridge_result.h"
#include "bridge/request_text.h"
#include "bridge/sleep.h"
#include "db/backup_archive.h"
#include "db/value_text.h"

namespace brioche::db {

namespace {

using pocketjson::Value;

constexpr int kAttempts = 5;
constexpr auto kRetryWait = std::chrono::milliseconds(100);
// Extraction has its own wait and its own loop in AutoRestore, because partial output must be
// cleared between tries, which retry() doesn't do.
constexpr auto kExtractWait = std::chrono::milliseconds(200);

void log(int32_t level, std::string const& line) { TreacleLogger::Instance().log(level, line); }

void dispatch(char const* type, Value const& payload) {
  // The serialized string is a temporary that lives until this statement ends, so the pointer is
  // valid only during the call.
  BridgeHelperDispatchEvent(type, payload.serialize(0).c_str());
}

Value payload(char const* status, fs::Path const& path) {
  Value object(pocketjson::Type::Object);
  object["status"] = status;
  object["path"] = path.string();
  return object;
}

// UTC now as 14 digits: year, month, day, hour, minute, second.
std::string fileStamp() {
  std::time_t const now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. The zero padding fixes the
  // width, so sorting stamps as text sorts them by time: 2 January 2024, 03:04:05 gives
  // "20240102030405".
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

fs::Path child(fs::Path const& folder, std::string const& name) {
  fs::Path path = folder;
  path.appendPathComponent(name);
  return path;
}

// "/data/db.0" gives "/data"; a path without a slash, or with its only slash in front, gives an
// empty path.
fs::Path parentFolder(fs::Path const& path) {
  std::string const& text = path.string();
  size_t const slash = text.rfind('/');
  return fs::Path(slash == std::string::npos ? std::string() : text.substr(0, slash));
}

// Stops at the first success. The wait follows the last failure too, so five failed tries cost
// five waits.
template <class Op>
bool retry(int attempts, Op op) {
  for (int i = 0; i < attempts; ++i) {
    if (op()) return true;
    brioche::scaledSleep(kRetryWait);
  }
  return false;
}

// 0 to 4294967295 from a lenient member; anything else 0.
uint64_t countOf(Value const& value) {
  constexpr uint64_t kMax = 4294967295ULL;
  switch (value.type()) {
    case pocketjson::Type::Boolean: return value.toBool(false) ? 1 : 0;
    case pocketjson::Type::Integer: {
      long long const n = value.toInt64(0);
      return (n < 0 || static_cast<uint64_t>(n) > kMax) ? 0 : static_cast<uint64_t>(n);
    }
    case pocketjson::Type::Double: {
      // 2.5 becomes 3. NaN needs its own test because it compares false with both bounds, and the
      // range must be checked before the cast, since casting a double that doesn't fit is
      // undefined.
      double const r = std::round(value.toDouble(0.0));  // half away from zero
      return (std::isnan(r) || r < 0 || r > static_cast<double>(kMax)) ? 0 : static_cast<uint64_t>(r);
    }
    case pocketjson::Type::String: {
      uint64_t const n = unsignedFromLiteral(value.toString());
      return n > kMax ? 0 : n;
    }
    default: return 0;
  }
}

// Goes one level deep: the folder and its direct entries get new modes, but the contents of
// subfolders keep theirs.
void openToOthers(fs::Path const& path) {
  if (fs::is_directory(path)) {
    ::chmod(path.c_str(), 0777);
    std::vector<std::string> names;
    fs::items_in_directory(names, path);
    for (auto const& name : names) {
      fs::Path const entry = child(path, name);
      ::chmod(entry.c_str(), fs::is_directory(entry) ? 0777 : 0666);
    }
  } else {
    ::chmod(path.c_str(), 0666);
  }
}

// Clears a folder or file at `path`; a failure is logged and the flow goes on.
void clearPath(fs::Path const& path, std::string const& folderMessage, std::string const& fileMessage) {
  if (fs::is_directory(path)) {
    if (!remove_directory(path, kAttempts)) log(kLogWarn, folderMessage + path.string());
  } else if (fs::exists(path)) {
    if (!remove_file(path, kAttempts)) log(kLogWarn, fileMessage + path.string());
  }
}

}  // namespace

void AutoBackupSettings::apply(Value const& value) {
  // A value that isn't an object changes nothing, and a missing key keeps the current setting, so
  // partial overrides work.
  if (!value.isObject()) return;
  if (value.hasKey("enable")) enable = truthOf(value["enable"]);
  if (value.hasKey("disableBackupAtOpen")) disableBackupAtOpen = truthOf(value["disableBackupAtOpen"]);
  if (value.hasKey("outputDirectory")) {
    // Empty keeps the default folder; anything else must name a folder here.
    std::string const text = textOf(value["outputDirectory"]);
    outputDirectory = text.empty() ? fs::Path()
                                   : request_path(text, "outputDirectory is invalid.", PathRoots::Standard);
  }
  if (value.hasKey("maxOutputCount")) maxOutputCount = countOf(value["maxOutputCount"]);
}

Value AutoBackupSettings::toJson() const {
  Value object(pocketjson::Type::Object);
  object["enable"] = enable;
  object["disableBackupAtOpen"] = disableBackupAtOpen;
  // Reports the folder in effect, so the default shows up here even while outputDirectory itself
  // is empty.
  object["outputDirectory"] = backupFolderOf(*this).string();
  object["maxOutputCount"] = static_cast<unsigned long long>(maxOutputCount);
  return object;
}

AutoBackupSettings GetAutoBackupSettings(Value const& overrides) {
  // This is a local copy, so the overrides apply to the returned settings and don't reach the
  // manager's own.
  AutoBackupSettings settings = DBManager::manager().autoBackupSettings();
  settings.apply(overrides);
  settings.outputDirectory = backupFolderOf(settings);
  return settings;
}

bool remove_directory(fs::Path const& path, int attempts) {
  return retry(attempts, [&] { return removeTree(path); });
}

bool remove_file(fs::Path const& path, int attempts) {
  return retry(attempts, [&] { return fs::remove_file(path); });
}

bool rename(fs::Path const& source, fs::Path const& target, int attempts) {
  return retry(attempts, [&] { return fs::move_file(source, target); });
}

void PostAutoBackError(fs::Path const& path, std::string const& message) {
  Value event = payload("error", path);
  event["error"] = message;
  dispatch("DBAutoBackup", event);
}

fs::Path AutoBackup(AutoBackupSettings const& settings, fs::Path const& path, DBOpenOptions const& options,
                    bool quiet) {
  log(kLogInfo, "Auto backup starts. " + path.string());
  if (!quiet) dispatch("DBAutoBackup", payload("begin", path));
  // Shared failure exit: logs, sends the error event unless quiet, and yields the empty path that
  // callers test for.
  auto fail = [&](std::string const& message) {
    log(kLogWarn, message);
    if (!quiet) PostAutoBackError(path, message);
    return fs::Path();
  };

  fs::Path const folder = backupFolderOf(settings);
  // For "/data/db.0" the working name is "db-" plus the stamp, without an extension.
  // FindBackupFiles recognises that form as a leftover, so a backup cut short here is cleaned up
  // by a later listing.
  fs::Path const temporary = child(folder, baseNameOf(path) + "-" + fileStamp());
  // Modes change only when this call made the folder; an existing one keeps its own.
  if (!fs::is_directory(folder) && fs::make_directory(folder) && options.allowsOtherUserAccess)
    ::chmod(folder.c_str(), 0777);
  if (!ZipCompressTo(path, temporary, lastComponent(path)))
    return fail("Auto backup failed at compressing " + path.string() + " to " + temporary.string());
  std::string digest;
  if (!CalcSHA256Hash(temporary, digest)) {
    fs::remove_file(temporary);
    return fail("Auto backup failed at calculating hash for " + temporary.string());
  }
  // The digest covers the finished zip, so it can only be added to the name by a rename after
  // compression.
  fs::Path const archive(temporary.string() + "-" + digest + ".zip");
  if (!rename(temporary, archive, 1)) {
    fs::remove_file(temporary);
    return fail("Auto backup failed renaming " + temporary.string() + " to " + archive.string());
  }
  if (options.allowsOtherUserAccess) ::chmod(archive.c_str(), 0666);
  log(kLogInfo, "Auto backup ends. From " + path.string() + " to " + archive.string());
  if (!quiet) {
    Value event = payload("end", path);
    event["backup"] = archive.string();
    dispatch("DBAutoBackup", event);
  }

  // The new archive is already under its final name, so it counts towards the limit.
  std::vector<fs::Path> const archives = FindBackupFiles(settings, path);
  if (archives.size() > settings.maxOutputCount) {
    // The list is oldest first, so the surplus sits at the front: with 7 archives and a limit of
    // 5, entries 0 and 1 go.
    size_t const excess = archives.size() - static_cast<size_t>(settings.maxOutputCount);
    for (size_t i = 0; i < excess; ++i) {
      log(kLogDebug, "Remove old backup. " + archives[i].string());
      remove_file(archives[i], kAttempts);
    }
  }
  return archive;
}

Value OpenWithAutoBackup(DBBase* database, AutoBackupSettings const& settings, fs::Path const& path,
                         DBOpenOptions const& options, bool skipBackup, std::vector<fs::Path> tried) {
  try {
    fs::Path const aside(path.string() + "_tmp");
    // This state arises when a restore stopped after moving the old database aside and before the
    // restored one took its place. The old one goes back before the open.
    if (!fs::exists(path) && fs::exists(aside)) {
      log(kLogInfo, "Recover temporary path " + aside.string());
      fs::move_file(aside, path);
    }
    Value models = database->open(path, options);
    if (!skipBackup) {
      // The first open shows that the database can be opened before it is archived. It must then
      // be closed, because AutoBackup reads the files from disk.
      database->close();
      AutoBackup(settings, path, options, false);
      // skipBackup is true here, or the reopen would back up again without end. The result of
      // AutoBackup isn't looked at: a backup that returns failure doesn't keep the database from
      // opening.
      models = OpenWithAutoBackup(database, settings, path, options, true, {});
    }
    return models;
  } catch (BridgeResultError const& error) {
    // These two go to the caller unchanged, and no archive replaces the files.
    if (error.error.name == "DBLockError" || error.error.name == "NotFoundError") throw;
  } catch (...) {
  }
  // Its files are about to be replaced: the failed open may still hold them.
  database->close();
  return AutoRestore(database, settings, path, options, std::move(tried));
}

Value AutoRestore(DBBase* database, AutoBackupSettings const& settings, fs::Path const& path,
                  DBOpenOptions const& options, std::vector<fs::Path> tried) {
  // An empty list marks the first round, so "begin" is sent once while later rounds add only their
  // own "try".
  if (tried.empty()) dispatch("DBAutoRestore", payload("begin", path));
  std::vector<fs::Path> const archives = FindBackupFiles(settings, path);
  fs::Path candidate;
  // Walks from the newest archive back and takes the first one not tried yet.
  for (auto it = archives.rbegin(); it != archives.rend(); ++it) {
    bool seen = false;
    for (auto const& done : tried) seen = seen || done == *it;
    if (!seen) {
      candidate = *it;
      break;
    }
  }
  if (candidate.empty())
    throw BridgeResultError(500, "DBRestoreError", "Database is broken but valid backup files are not found.");

  log(kLogInfo, "Auto restore starts. " + candidate.string());
  // Recorded before any work, so whichever step fails below, the next round can't pick this
  // archive again.
  tried.push_back(candidate);
  Value attempt = payload("try", path);
  attempt["backup"] = candidate.string();
  dispatch("DBAutoRestore", attempt);

  std::string archiveName = lastComponent(candidate);
  // FindBackupFiles returns only names ending in ".zip", so there are always four characters to
  // cut.
  archiveName.resize(archiveName.size() - 4);  // ".zip"
  // Extracts beside the database, so the later swap is a move within one folder.
  fs::Path const extraction = child(parentFolder(path), archiveName);
  clearPath(extraction, "Failed to remove directory before decompress ", "Failed to remove file before decompress ");

  bool extracted = false;
  for (int i = 0; i < kAttempts && !extracted; ++i) {
    extracted = ZipDecompressTo(candidate, extraction);
    if (extracted) break;
    if (fs::is_file(extraction)) fs::remove_file(extraction);
    if (fs::is_directory(extraction)) fs::remove_directory(extraction);
    brioche::scaledSleep(kExtractWait);
  }
  if (!extracted) {
    log(kLogError, "Auto restore failed decompressing " + candidate.string() + " to " + extraction.string());
    remove_directory(extraction, kAttempts);
    return AutoRestore(database, settings, path, options, std::move(tried));
  }

  // A folder database is the extraction folder itself; a single-file one is
  // the one entry inside it, named after the database file.
  bool const folderDatabase = !fs::is_file(path);
  fs::Path const restored = folderDatabase ? extraction : child(extraction, lastComponent(path));
  fs::Path const aside(path.string() + "_tmp");
  // A leftover from an earlier restore must go first, as the current database is about to take
  // this name.
  clearPath(aside, "Failed to remove directory before renaming db. ", "Failed to remove file before renaming db. ");
  if (!rename(path, aside, kAttempts)) {
    log(kLogError, "Auto restore failed renaming " + path.string() + " to " + aside.string());
    remove_directory(extraction, kAttempts);
    return AutoRestore(database, settings, path, options, std::move(tried));
  }
  // Between the previous rename and this one nothing exists at `path`; the "_tmp" copy is what a
  // later open recovers from.
  if (!rename(restored, path, kAttempts)) {
    log(kLogError, "Auto restore failed renaming " + restored.string() + " to " + path.string());
    // Puts the old database back, so the next round again finds something at `path` to move aside.
    rename(aside, path, kAttempts);
    remove_directory(extraction, kAttempts);
    return AutoRestore(database, settings, path, options, std::move(tried));
  }
  // For a single file only the emptied wrapper folder is left; for a folder database the
  // extraction folder itself has been moved to `path`.
  if (!folderDatabase) remove_directory(extraction, kAttempts);
  if (options.allowsOtherUserAccess) openToOthers(path);
  if (fs::is_directory(aside)) {
    if (!remove_directory(aside, kAttempts))
      log(kLogWarn, "Failed to remove directory after renaming db. " + aside.string());
  } else if (fs::exists(aside) && !remove_file(aside, kAttempts)) {
    log(kLogWarn, "Failed to remove file after renaming db." + aside.string());
  }
  log(kLogInfo, "Auto restore ends. From " + candidate.string() + " to " + path.string());
  Value end = payload("end", path);
  end["backup"] = candidate.string();
  dispatch("DBAutoRestore", end);

  DBOpenOptions reopen = options;
  // The restored files should be there, so the reopen must not ask for a new database in their
  // place.
  reopen.createIfMissing = false;
  // Passing `tried` on matters: if this archive doesn't open either, the next round moves to an
  // older one.
  return OpenWithAutoBackup(database, settings, path, reopen, true, std::move(tried));
}

Value ManualBackup(DBBase* database, AutoBackupSettings const& settings, DBOpenOptions const& options) {
  // Copied before the close, since both the archiving and the reopening need the path.
  fs::Path const path = database->filePath();
  DBOpenOptions reopen = options;
  reopen.createIfMissing = false;
  Value result;
  try {
    database->close();
    fs::Path const archive = AutoBackup(settings, path, options, true);
    if (archive.empty()) throw BridgeResultError(500, "InternalError", "Failed to backup database.");
    result = Value(pocketjson::Type::Object);
    result["path"] = path.string();
    result["backup"] = archive.string();
  } catch (BridgeResultError const&) {
    // Reopens before rethrowing, so a failed backup still leaves the caller an open database. If
    // the reopen itself throws, that exception replaces this one.
    OpenWithAutoBackup(database, settings, path, reopen, true, {});
    throw;
  } catch (...) {
    OpenWithAutoBackup(database, settings, path, reopen, true, {});
    throw BridgeResultError(500, "InternalError", "Failed to backup database.");
  }
  OpenWithAutoBackup(database, settings, path, reopen, true, {});
  return result;
}

}  // namespace brioche::db
