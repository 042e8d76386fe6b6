/*
 * Writes, reads and lists the zip archives that hold database backups. An archive vouches for
 * itself in two ways: its name carries the SHA-256 of its bytes, and its zip comment carries the
 * name of the database it came from. ZipCompressTo writes the comment and its caller adds the
 * digest to the name afterwards; FindBackupFiles checks both before it lists a file.
 * ZipDecompressTo goes through an archive twice, first to check the entry names and then to write
 * the files. The functions keep no state between calls, apart from the files on disk.
 */
#include "db/backup_archive.h"

#include <openssl/evp.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bridge/folder_walk.h"
#include "db/db_base.h"
#include "db/db_manager.h"

namespace brioche::db {

namespace {

constexpr size_t kBlock = 1024;
// Written in front of the database name in the zip comment, as in "database:db.0", so a comment
// from elsewhere isn't taken for a name.
constexpr char kSourceMarker[] = "database:";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

fs::Path child(fs::Path const& folder, std::string const& name) {
  fs::Path path = folder;
  path.appendPathComponent(name);
  return path;
}

bool allDigits(std::string const& text, size_t from, size_t count) {
  // The length test comes first, as the iterators below would otherwise run past the end of a
  // short name.
  if (from + count > text.size()) return false;
  return std::all_of(text.begin() + from, text.begin() + from + count,
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool allHex(std::string const& text, size_t from, size_t count) {
  if (from + count > text.size()) return false;
  return std::all_of(text.begin() + from, text.begin() + from + count,
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// "db-x.zip" gives "zip"; a name with no dot, or with its only dot in front, gives an empty
// string.
std::string extensionOf(std::string const& name) {
  size_t const dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  return name.substr(dot + 1);
}

bool addFile(zipFile zip, fs::Path const& file, std::string const& entryName) {
  zip_fileinfo info{};
  DateTime const modified = fs::file_modification_date(file);
  info.tmz_date.tm_sec = modified.second;
  info.tmz_date.tm_min = modified.minute;
  info.tmz_date.tm_hour = modified.hour;
  info.tmz_date.tm_mday = modified.day;
  // The zip date counts months from 0 and DateTime from 1, so March goes in as 2. A month of 0
  // stays 0 instead of turning negative.
  info.tmz_date.tm_mon = modified.month > 0 ? modified.month - 1 : 0;
  info.tmz_date.tm_year = modified.year;
  // Opened before the zip entry is started, so an unreadable file adds no entry.
  File in(std::fopen(file.c_str(), "rb"));
  if (!in) return false;
  // The final 1 asks for the zip64 form, which lets an entry grow past 4 GiB.
  if (zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
    return false;
  char buffer[kBlock];
  bool ok = true;
  for (;;) {
    size_t const n = std::fread(buffer, 1, sizeof buffer, in.get());
    if (n > 0 && zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(n)) != ZIP_OK) {
      ok = false;
      break;
    }
    // A short read means either the end of the file or an error, and ferror tells which. A file of
    // 2048 bytes takes two full reads and then an empty one.
    if (n < sizeof buffer) {
      ok = !std::ferror(in.get());
      break;
    }
  }
  // The close stands first in the condition so that it runs even after a failed write.
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// Builds entry names by extending the prefix at each level: "" for the top folder, then "sub/", so
// a file there becomes "sub/deep". Folders get no entry of their own, so an empty one isn't
// recorded. The first failure ends the whole walk.
bool addFolder(zipFile zip, fs::Path const& folder, std::string const& prefix, fs::FolderWalk& walk) {
  fs::FolderWalkStep const step(walk, folder);
  if (!step) return false;
  std::vector<std::string> names;
  fs::items_in_directory(names, folder);
  for (auto const& name : names) {
    fs::Path const entry = child(folder, name);
    if (!fs::is_directory(entry) && walk.seen(entry)) continue;  // the archive being written
    bool const ok = fs::is_directory(entry) ? addFolder(zip, entry, prefix + name + "/", walk)
                                            : addFile(zip, entry, prefix + name);
    if (!ok) return false;
  }
  return true;
}

// Entry name as a path below the extraction folder; false when it would leave it.
bool safeEntryName(std::string name, std::string& relative, bool& folder) {
  // Backslashes become slashes first, so "..\escaped" is split into components and refused like
  // "../escaped".
  std::replace(name.begin(), name.end(), '\\', '/');
  folder = !name.empty() && name.back() == '/';
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    // For the last component find() returns npos, and min() turns that into the end of the name.
    // "a/../b" yields "a" and then "..", which is refused.
    size_t const end = std::min(name.find('/', start), name.size());
    std::string const component = name.substr(start, end - start);
    if (component == "..") return false;
    // Refuses a leading drive such as "C:".
    if (component.find(':') != std::string::npos && start == 0 && component.size() == 2) return false;
    start = end + 1;
  }
  relative = name;
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  return true;
}

bool parentOf(std::string const& path, fs::Path& parent) {
  size_t const slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  parent = fs::Path(path.substr(0, slash));
  return true;
}

}  // namespace

std::string lastComponent(fs::Path const& path) {
  std::string const& text = path.string();
  size_t const slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string baseNameOf(fs::Path const& path) {
  std::string const name = lastComponent(path);
  size_t const dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

bool CalcSHA256Hash(fs::Path const& path, std::string& digest) {
  // Reads in blocks, so the size of the file doesn't matter for memory.
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return false;
  unsigned char buffer[kBlock];
  size_t total = 0;
  for (;;) {
    size_t const n = std::fread(buffer, 1, sizeof buffer, in.get());
    if (n > 0 && EVP_DigestUpdate(context.get(), buffer, n) != 1) return false;
    total += n;
    if (n < sizeof buffer) break;
  }
  // A read error also ends the loop with a short read, so it must be told apart here, or the
  // digest would cover only part of the file.
  if (std::ferror(in.get()) || total == 0) return false;
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), sum, &length) != 1) return false;
  static char const kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    // High half of the byte first: 0xAF becomes "af". The 32 bytes of a SHA-256 give 64 digits.
    text += kHex[sum[i] >> 4];
    text += kHex[sum[i] & 15];
  }
  digest = text;
  return true;
}

bool ZipCompressTo(fs::Path const& source, fs::Path const& archive, std::string const& sourceName) {
  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  fs::FolderWalk walk;
  // The archive may lie inside the folder being zipped; without this the walk would add the
  // archive to itself.
  walk.exclude(archive);
  bool ok = fs::is_directory(source) ? addFolder(zip, source, std::string(), walk)
                                     : fs::is_file(source) && addFile(zip, source, lastComponent(source));
  std::string const comment = kSourceMarker + sourceName;
  // zipClose writes the zip's directory and comment and frees the handle, so it runs even when
  // adding files failed.
  if (zipClose(zip, comment.c_str()) != ZIP_OK) ok = false;
  if (!ok) fs::remove_file(archive);
  return ok;
}

std::string ArchiveSourceName(fs::Path const& archive) {
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return std::string();
  std::string name;
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip, &info) == UNZ_OK && info.size_comment > 0) {
    // One byte more than the comment leaves room for the terminator that minizip appends; the
    // resize to `n` drops it again.
    std::string comment(info.size_comment + 1, '\0');
    int const n = unzGetGlobalComment(zip, comment.data(), static_cast<uLong>(comment.size()));
    if (n > 0) {
      comment.resize(static_cast<size_t>(n));
      // sizeof counts the terminating zero, so one is taken off: "database:db.0" loses its first 9
      // characters and leaves "db.0".
      if (comment.rfind(kSourceMarker, 0) == 0) name = comment.substr(sizeof kSourceMarker - 1);
    }
  }
  unzClose(zip);
  return name;
}

bool ZipDecompressTo(fs::Path const& archive, fs::Path const& folder) {
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return false;
  // Closes the archive on every return below.
  struct Closer {
    unzFile zip;
    ~Closer() { unzClose(zip); }
  } closer{zip};

  // Every name is checked before the first byte is written.
  struct Entry {
    std::string relative;
    bool folder;
  };
  std::vector<Entry> entries;
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    char name[4096];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // A name that fills the buffer would be cut off, and the check would then judge a different
    // name from the stored one.
    if (info.size_filename >= sizeof name) return false;
    Entry entry;
    if (!safeEntryName(name, entry.relative, entry.folder)) return false;
    entries.push_back(entry);
    rc = unzGoToNextFile(zip);
  }
  // Any other code means the directory of the zip couldn't be read to its end.
  if (rc != UNZ_END_OF_LIST_OF_FILE || entries.empty()) return false;
  if (!fs::make_directory(folder)) return false;

  size_t index = 0;
  for (rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip), ++index) {
    // Both passes visit the entries in the same order, so the index pairs each file with its
    // checked name.
    Entry const& entry = entries[index];
    fs::Path const target = child(folder, entry.relative);
    if (entry.folder) {
      if (!fs::make_directory(target)) return false;
      continue;
    }
    fs::Path parent;
    // Files can come without entries for their folders, so the parent is made here.
    if (parentOf(target.string(), parent) && !fs::make_directory(parent)) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    File out(std::fopen(target.c_str(), "wb"));
    bool ok = static_cast<bool>(out);
    char buffer[kBlock];
    std::uint64_t written = 0;
    while (ok) {
      int const n = unzReadCurrentFile(zip, buffer, sizeof buffer);
      if (n < 0) ok = false;
      if (n <= 0) break;
      if (std::fwrite(buffer, 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) ok = false;
      written += static_cast<std::uint64_t>(n);
    }
    // A damaged stream can end early without an error, and the CRC is only
    // checked once the whole stated size has been read.
    if (written != info.uncompressed_size) ok = false;
    // fclose writes out what is still buffered, so a full disk may show only now. release() keeps
    // the File from closing it a second time.
    if (out && std::fclose(out.release()) != 0) ok = false;
    // Also the check of the entry's CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    // Files written so far stay on disk; clearing them is up to the caller, as AutoRestore does
    // between tries.
    if (!ok) return false;
  }
  return rc == UNZ_END_OF_LIST_OF_FILE && index == entries.size();
}

fs::Path backupFolderOf(AutoBackupSettings const& settings) {
  if (!settings.outputDirectory.empty()) return settings.outputDirectory;
  return child(DBManager::manager().directoryPath(), "backup");
}

std::vector<fs::Path> FindBackupFiles(AutoBackupSettings const& settings, fs::Path const& databasePath) {
  std::string const base = baseNameOf(databasePath);
  std::string const source = lastComponent(databasePath);
  fs::Path const folder = backupFolderOf(settings);
  TreacleLogger const& logger = TreacleLogger::Instance();
  std::vector<std::string> names;
  fs::items_in_directory(names, folder);
  std::vector<fs::Path> found;
  std::string const prefix = base + "-";
  for (auto const& name : names) {
    fs::Path const path = child(folder, name);
    if (name.rfind(prefix, 0) != 0) continue;  // another database's, or not ours at all
    std::string const extension = extensionOf(name);
    // Just the stamp after the prefix, for example "db-20240101000004", is a backup that never got
    // its final name.
    if (extension.empty()) {
      // A temporary archive left by an interrupted backup.
      if (name.size() == prefix.size() + 14 && allDigits(name, prefix.size(), 14) && fs::is_file(path)) {
        fs::remove_file(path);
        logger.log(kLogDebug, "Remove invalid backup. " + path.string());
      }
      continue;
    }
    if (extension != "zip") continue;
    // Only the exact name form is ours: "<base>-<14 digits>-<64 hex>.zip".
    size_t const stamp = prefix.size();
    // 84 is 1 for the dash, 14 for the stamp, 1 for the second dash, 64 for the digest and 4 for
    // ".zip". For base "db" that makes 86 characters. The length also keeps out base "db-2", whose
    // archives share the prefix "db-" but are two longer.
    if (name.size() != base.size() + 84 || !allDigits(name, stamp, 14) || name[stamp + 14] != '-' ||
        !allHex(name, stamp + 15, 64))
      continue;
    std::string digest;
    // A file that is empty or can't be read has no digest to compare, so it is neither listed nor
    // removed.
    if (!CalcSHA256Hash(path, digest)) continue;
    // The comparison is exact and computed digests are lower case, so an upper-case digest passes
    // allHex but is removed here.
    if (digest != name.substr(stamp + 15, 64)) {
      fs::remove_file(path);
      logger.log(kLogDebug, "Remove invalid hash backup. " + path.string());
      continue;
    }
    if (ArchiveSourceName(path) != source) continue;  // made from another database of this base name
    found.push_back(path);
  }
  // The paths share folder and prefix, and the stamp has a fixed width, so text order is time
  // order. Archives from the same second are ordered by digest.
  std::sort(found.begin(), found.end(),
            [](fs::Path const& a, fs::Path const& b) { return a.string() < b.string(); });
  return found;
}

}  // namespace brioche::db
