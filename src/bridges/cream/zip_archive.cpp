#include "zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bridge/folder_walk.h"
#include "cream_files.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// The name of `file` below `base`, or the whole path when it is not below it.
std::string relative_name(fs::Path const& file, fs::Path const& base) {
  std::string const& f = file.string();
  std::string const& b = base.string();
  if (f.size() > b.size() + 1 && f.compare(0, b.size(), b) == 0 && f[b.size()] == '/')
    return f.substr(b.size() + 1);
  if (b == "/" && f.size() > 1 && f[0] == '/') return f.substr(1);
  return f;
}

// Entry names from other systems may use "\"; a component ".." or a rooted
// name would leave the target folder. Gives the safe relative name, or false.
bool safe_entry_name(std::string name, std::string& out) {
  for (auto& c : name)
    if (c == '\\') c = '/';
  // One leading separator is dropped, as joining a component does; more is a rooted name.
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  if (name.empty() || name[0] == '/') return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t const end = name.find('/', start);
    std::string const part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  out = name;
  return true;
}

bool is_inside(std::string const& inner, std::string const& outer) {
  if (outer == "/") return true;
  return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                            inner[outer.size()] == '/');
}

std::string real_path(fs::Path const& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string text(real);
  std::free(real);
  return text;
}

// minizip cannot open an archive that is only its end record (it never looks
// at offset 0), which is what an archive of an empty folder is.
bool is_empty_archive(fs::Path const& archive) {
  std::FILE* in = fs::open_file(archive, "rb");
  if (in == nullptr) return false;
  unsigned char record[23] = {};
  std::size_t const n = std::fread(record, 1, sizeof record, in);
  std::fclose(in);
  if (n < 22) return false;
  unsigned const entries = record[10] | (record[11] << 8);
  unsigned const comment = record[20] | (record[21] << 8);
  return record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6 && entries == 0 &&
         static_cast<std::int64_t>(22 + comment) == fs::file_size(archive);
}

bool make_directories(fs::Path const& folder) { return fs::is_directory(folder) || fs::make_directory(folder); }

constexpr std::uint64_t kZip64Marker = 0xFFFFFFFF;

std::uint64_t little_endian(unsigned char const* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The entry's size as the central directory states it. Where its 32-bit
// field holds the marker, the size is in the zip64 field, which this minizip
// leaves unread. That field's 8-byte values come in the order uncompressed
// size, compressed size, offset, each only where its own field is marked, so
// a marked uncompressed size is always first. False for a marked size
// without a zip64 field to hold it.
bool stated_size(unz_file_info64 const& info, std::vector<unsigned char> const& extra, std::uint64_t& size) {
  size = info.uncompressed_size;
  if (size != kZip64Marker) return true;
  std::size_t const end = std::min<std::size_t>(info.size_file_extra, extra.size());
  for (std::size_t at = 0; at + 4 <= end;) {
    std::uint64_t const id = little_endian(&extra[at], 2);
    std::size_t const length = little_endian(&extra[at + 2], 2);
    if (at + 4 + length > end) return false;
    if (id == 0x0001) {
      if (length < 8) return false;
      size = little_endian(&extra[at + 4], 8);
      return true;
    }
    at += 4 + length;
  }
  return false;
}

// The zip64 end-of-central-directory record and its locator (APPNOTE 4.3.14,
// 4.3.15), which the system's minizip never writes for the count of entries
// (later minizips do, for more than 0xFFFF).
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::uint64_t kMostEntries = 0xFFFF;  // what the end record's counts can hold

void put_little_endian(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool read_exactly(int fd, unsigned char* buffer, std::size_t size, off_t at) {
  for (std::size_t done = 0; done < size;) {
    ssize_t const n = ::pread(fd, buffer + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_exactly(int fd, unsigned char const* buffer, std::size_t size, off_t at) {
  for (std::size_t done = 0; done < size;) {
    ssize_t const n = ::pwrite(fd, buffer + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An archive of more than 0xFFFF entries, as minizip closed it into `fd`
// (central directory, then an end record without comment whose counts hold
// 0xFFFF), gets the zip64 end record with the real count and its locator
// between its central directory and its end record, which stays as minizip
// wrote it: the layout of Info-ZIP's zip and Python's zipfile. Nothing is
// added to an archive of fewer entries, nor where minizip wrote the records
// itself. False when the archive is not laid out as minizip writes it or
// cannot be written.
bool add_zip64_end(int fd, std::uint64_t entries) {
  if (entries <= kMostEntries) return true;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kEndSize)) return false;
  off_t const end_at = st.st_size - static_cast<off_t>(kEndSize);
  unsigned char end[kEndSize];
  if (!read_exactly(fd, end, kEndSize, end_at)) return false;
  if (little_endian(end, 4) != kEndSignature || little_endian(end + 20, 2) != 0) return false;
  if (end_at >= static_cast<off_t>(kZip64LocatorSize)) {
    unsigned char locator[4];
    if (!read_exactly(fd, locator, sizeof locator, end_at - static_cast<off_t>(kZip64LocatorSize))) return false;
    if (little_endian(locator, 4) == kZip64LocatorSignature) return true;
  }
  std::uint64_t const size = little_endian(end + 12, 4);
  std::uint64_t const offset = little_endian(end + 16, 4);
  if (little_endian(end + 8, 2) != kMostEntries || little_endian(end + 10, 2) != kMostEntries ||
      offset == kZip64Marker || offset + size != static_cast<std::uint64_t>(end_at))
    return false;
  std::vector<unsigned char> records;
  put_little_endian(records, kZip64EndSignature, 4);
  put_little_endian(records, kZip64EndSize - 12, 8);  // the record's size after this field
  put_little_endian(records, 45, 2);                   // version made by
  put_little_endian(records, 45, 2);                   // version needed to extract
  put_little_endian(records, 0, 4);                    // this disk
  put_little_endian(records, 0, 4);                    // the disk the central directory starts on
  put_little_endian(records, entries, 8);              // entries on this disk
  put_little_endian(records, entries, 8);              // entries in all
  put_little_endian(records, size, 8);
  put_little_endian(records, offset, 8);
  put_little_endian(records, kZip64LocatorSignature, 4);
  put_little_endian(records, 0, 4);  // the disk the zip64 end record is on
  put_little_endian(records, static_cast<std::uint64_t>(end_at), 8);
  put_little_endian(records, 1, 4);  // disks in all
  records.insert(records.end(), end, end + kEndSize);
  return write_exactly(fd, records.data(), records.size(), end_at);
}

// Where the central directory ends by the archive's records: the end
// record's offset plus size, each from the zip64 end record where the end
// record holds the marker. The end record is the last one within reach of
// the archive's end (a comment of at most 0xFFFF bytes after it), as minizip
// finds it. False when the records cannot be read.
bool central_directory_end(fs::Path const& archive, std::uint64_t& end) {
  int const fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(kEndSize)) {
    std::size_t const tail = static_cast<std::size_t>(std::min<off_t>(st.st_size, 0xFFFF + kEndSize));
    off_t const tail_at = st.st_size - static_cast<off_t>(tail);
    std::vector<unsigned char> bytes(tail);
    if (read_exactly(fd, bytes.data(), tail, tail_at)) {
      for (std::size_t at = tail - kEndSize + 1; at-- > 0;) {
        if (little_endian(&bytes[at], 4) != kEndSignature) continue;
        std::uint64_t size = little_endian(&bytes[at + 12], 4);
        std::uint64_t offset = little_endian(&bytes[at + 16], 4);
        ok = true;
        if (size == kZip64Marker || offset == kZip64Marker) {
          off_t const end_at = tail_at + static_cast<off_t>(at);
          unsigned char locator[kZip64LocatorSize];
          unsigned char record[kZip64EndSize];
          ok = end_at >= static_cast<off_t>(kZip64LocatorSize) &&
               read_exactly(fd, locator, sizeof locator, end_at - static_cast<off_t>(kZip64LocatorSize)) &&
               little_endian(locator, 4) == kZip64LocatorSignature &&
               little_endian(locator + 8, 8) <= static_cast<std::uint64_t>(st.st_size) &&
               read_exactly(fd, record, sizeof record, static_cast<off_t>(little_endian(locator + 8, 8))) &&
               little_endian(record, 4) == kZip64EndSignature;
          if (ok && size == kZip64Marker) size = little_endian(record + 40, 8);
          if (ok && offset == kZip64Marker) offset = little_endian(record + 48, 8);
        }
        end = offset + size;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

// minizip's file functions over a descriptor that is already open: the
// archive is written into the file that was created for it, never into
// whatever its name leads to by the time the archive is opened. Closing is
// left to the descriptor's owner.
struct DescriptorStream {
  int fd;
  bool failed = false;
};

voidpf stream_open(voidpf opaque, void const*, int) { return opaque; }

uLong stream_read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<DescriptorStream*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t const n = ::read(s->fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) s->failed = true;
    if (n <= 0) break;
    done += static_cast<uLong>(n);
  }
  return done;
}

uLong stream_write(voidpf, voidpf stream, void const* buffer, uLong size) {
  auto* s = static_cast<DescriptorStream*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t const n = ::write(s->fd, static_cast<char const*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->failed = true;
      break;
    }
    done += static_cast<uLong>(n);
  }
  return done;
}

ZPOS64_T stream_tell(voidpf, voidpf stream) {
  off_t const at = ::lseek(static_cast<DescriptorStream*>(stream)->fd, 0, SEEK_CUR);
  return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long stream_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    default: return -1;
  }
  return ::lseek(static_cast<DescriptorStream*>(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

int stream_close(voidpf, voidpf) { return 0; }

int stream_error(voidpf, voidpf stream) { return static_cast<DescriptorStream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def descriptor_functions(DescriptorStream& stream) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = stream_open;
  functions.zread_file = stream_read;
  functions.zwrite_file = stream_write;
  functions.ztell64_file = stream_tell;
  functions.zseek64_file = stream_seek;
  functions.zclose_file = stream_close;
  functions.zerror_file = stream_error;
  functions.opaque = &stream;
  return functions;
}

}  // namespace

bool ZipCompressFile(void* zip, fs::Path const& file, fs::Path const& base) {
  if (!fs::is_file(file)) return false;
  std::string const name = relative_name(file, base);
  std::FILE* in = fs::open_file(file, "rb");
  if (in == nullptr) return false;

  zip_fileinfo info{};
  struct stat st{};
  if (::fstat(::fileno(in), &st) == 0) {
    // Zip times are local wall-clock times.
    std::tm tm{};
    time_t const t = st.st_mtim.tv_sec;
    if (::localtime_r(&t, &tm) != nullptr) {
      info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
      info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
      info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
      info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
      info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
      info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    }
  }
  int const zip64 = st.st_size >= 0xFFFFFFFFLL ? 1 : 0;
  if (zipOpenNewFileInZip3_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              zip64) != ZIP_OK) {
    std::fclose(in);
    return false;
  }
  bool ok = true;
  std::vector<char> block(kBlock);
  for (;;) {
    std::size_t const n = std::fread(block.data(), 1, block.size(), in);
    if (n == 0) {
      ok = std::ferror(in) == 0;
      break;
    }
    if (zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(n)) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  return (zipCloseFileInZip(zip) == ZIP_OK) && ok;
}

namespace {

// `written` counts the entries written.
bool compress_tree(void* zip, fs::Path const& folder, fs::Path const& base, fs::FolderWalk& walk,
                   std::uint64_t& written) {
  fs::FolderWalkStep const step(walk, folder);
  if (!step) return false;
  std::vector<fs::Path> entries;
  fs::paths_in_directory(entries, folder);
  for (auto const& entry : entries) {
    // A linked folder is walked as a folder, its files under the link's name;
    // a dangling link has nothing to pack and fails the archive.
    struct stat st;
    if (::stat(entry.c_str(), &st) != 0) return false;
    // Left out: a folder the walk is inside (a link back up) and the archive
    // being written, or the one it replaces, inside the folder it packs. A
    // folder left before (a second name for it) is packed again.
    if (walk.seen(entry)) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!compress_tree(zip, entry, base, walk, written)) return false;
    } else if (!ZipCompressFile(zip, entry, base)) {
      return false;
    } else {
      ++written;
    }
  }
  return true;
}

}  // namespace

bool ZipCompressDirectory(void* zip, fs::Path const& folder, fs::Path const& base) {
  fs::FolderWalk walk;
  std::uint64_t entries = 0;
  return compress_tree(zip, folder, base, walk, entries);
}

bool ZipCompressTo(fs::Path const& source, fs::Path const& archive) {
  // Written beside the archive and put in its place at the end, as a copy
  // replaces its destination: a failure leaves no new archive, an older one
  // keeps its mode and is replaced only where it could be written, and an
  // archive named like its source never empties it before it was read. Where
  // an older archive is written in place, one that is the source's own file
  // is refused for that reason.
  return fs::write_and_replace(archive, fs::SameFile{source, false}, [&](fs::TemporaryFile const& temp) {
    DescriptorStream stream{temp.fd};
    zlib_filefunc64_def functions = descriptor_functions(stream);
    zipFile zip = zipOpen2_64(temp.path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr) return false;
    bool ok;
    std::uint64_t entries = 1;
    if (fs::is_directory(source)) {
      // Through the temporary as in place, an older archive is never packed
      // into its own replacement.
      fs::FolderWalk walk;
      walk.exclude(temp.path);
      walk.exclude(archive);
      entries = 0;
      ok = compress_tree(zip, source, source, walk, entries);
    } else {
      ok = ZipCompressFile(zip, source, fs::parent_directory(source));
    }
    ok = (zipClose(zip, nullptr) == ZIP_OK) && ok && !stream.failed;
    // Into the same descriptor, so the archive made through a temporary and
    // the one staged for writing in place get the records alike; a failure
    // here fails the archive as any other does.
    return ok && add_zip64_end(temp.fd, entries);
  });
}

bool ZipDecompressFile(void* unzip, fs::Path const& folder) {
  unz_file_info64 info{};
  std::vector<char> raw(2049, '\0');
  std::vector<unsigned char> extra(0xFFFF);  // the largest an extra field can be
  if (unzGetCurrentFileInfo64(unzip, &info, raw.data(), 2048, extra.data(), static_cast<uLong>(extra.size()), nullptr,
                              0) != UNZ_OK)
    return false;
  std::string name;
  if (!safe_entry_name(std::string(raw.data()), name)) return false;

  fs::Path target = folder;
  target.appendPathComponent(name);
  bool const folder_entry = name.back() == '/';
  if (folder_entry && !make_directories(target)) return false;
  fs::Path const parent = fs::parent_directory(target);
  if (!make_directories(parent)) return false;
  // A link already in the folder must not carry the entry outside it.
  std::string const root = real_path(folder);
  if (root.empty() || !is_inside(real_path(parent), root)) return false;
  if (folder_entry || fs::is_directory(target)) return true;
  // Refused before the file of its name is touched.
  std::uint64_t expected = 0;
  if (!stated_size(info, extra, expected)) return false;

  if (unzOpenCurrentFile(unzip) != UNZ_OK) return false;
  // Never through a link at the entry's own name, and never over a locked
  // file. Written through the descriptor that saw no link: whoever may write
  // the folder could put one at the name right after this open.
  int const fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
  std::FILE* out = fd >= 0 ? fs::open_for_writing(fd, "wb") : nullptr;
  if (out == nullptr) {
    unzCloseCurrentFile(unzip);
    return false;
  }
  bool ok = true;
  std::uint64_t written = 0;
  uLong crc = ::crc32(0L, Z_NULL, 0);
  std::vector<char> block(kBlock);
  for (;;) {
    int const n = unzReadCurrentFile(unzip, block.data(), static_cast<unsigned>(block.size()));
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (std::fwrite(block.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      ok = false;
      break;
    }
    written += static_cast<std::uint64_t>(n);
    crc = ::crc32(crc, reinterpret_cast<Bytef const*>(block.data()), static_cast<uInt>(n));
  }
  ok = (std::fclose(out) == 0) && ok;
  // Damaged deflate data can reach a final block early and end without an
  // error, and minizip checks the CRC-32 only of an entry whose size it read
  // itself, never of one sized in its zip64 field: both are checked here.
  ok = ok && written == expected && crc == info.crc;
  return (unzCloseCurrentFile(unzip) == UNZ_OK) && ok;
}

bool ZipDecompressTo(fs::Path const& archive, fs::Path const& folder) {
  if (!make_directories(folder)) return false;
  unzFile unzip = unzOpen64(archive.c_str());
  if (unzip == nullptr) return is_empty_archive(archive);
  // An archive without entries (such as one of an empty folder) has nothing to extract.
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(unzip, &global) != UNZ_OK) {
    unzClose(unzip);
    return false;
  }
  if (global.number_entry == 0) {
    unzClose(unzip);
    return true;
  }
  int status = unzGoToFirstFile(unzip);
  if (status != UNZ_OK) {
    unzClose(unzip);
    return false;
  }
  // Where the archive's count is 0xFFFF (an end record of 0xFFFF without a
  // zip64 end record, or a zip64 one of that count), minizip takes it for
  // "more than fits" and walks on past the last central header, reporting the
  // record after it as a damaged header. The list has then ended where at
  // least 0xFFFF entries came out and the last header read ends exactly where
  // the archive's records end the central directory.
  bool const count_open = global.number_entry == kMostEntries;
  std::uint64_t extracted = 0;
  std::uint64_t header_end = 0;
  bool ok = true;
  while (status == UNZ_OK) {
    if (!ZipDecompressFile(unzip, folder)) {
      ok = false;
      break;
    }
    ++extracted;
    if (count_open && extracted >= kMostEntries) {
      unz_file_info64 info{};
      if (unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        ok = false;
        break;
      }
      header_end = unzGetOffset64(unzip) + kCentralHeaderSize + info.size_filename + info.size_file_extra +
                   info.size_file_comment;
    }
    status = unzGoToNextFile(unzip);
  }
  if (ok && status != UNZ_END_OF_LIST_OF_FILE) {
    std::uint64_t directory_end = 0;
    ok = count_open && extracted >= kMostEntries && central_directory_end(archive, directory_end) &&
         header_end == directory_end;
  }
  unzClose(unzip);
  return ok;
}
