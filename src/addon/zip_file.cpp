#include "zip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "callback.h"
#include "signature.h"
#include "trash.h"

namespace plg {

namespace {

constexpr size_t kChunk = 1024;
constexpr uint64_t kReadChunk = 1 << 20;  // minizip answers a read's length as an int
constexpr size_t kNameBuffer = 2048;
constexpr int kIgnoreCase = 2;  // minizip: compare names without regard to ASCII case
constexpr uLong kUnixDirectoryBit = 0x40000000;

// The first failing step of a walk; caught by the operation itself.
struct StepFailed {
    const char* text;
};

// Opened without blocking and kept only when it is a regular file, so a path
// that turned into a FIFO after the check still never holds the reader.
// The size of the file opened is stored at opaque.
voidpf openRegularFile(voidpf opaque, const void* filename, int) {
    const int fd = ::open(static_cast<const char*>(filename), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    *static_cast<uint64_t*>(opaque) = static_cast<uint64_t>(st.st_size);
    return file;
}

class Archive {
public:
    // Anything but a regular file reads as a file that is no package. It is
    // refused before it is opened: opening a FIFO alone would release a
    // writer waiting at its other end.
    explicit Archive(const Path& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        zlib_filefunc64_def functions{};
        fill_fopen64_filefunc(&functions);
        functions.zopen64_file = openRegularFile;
        functions.opaque = &size_;
        file_ = unzOpen2_64(path.c_str(), &functions);
    }
    ~Archive() {
        if (file_) unzClose(file_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    explicit operator bool() const { return file_ != nullptr; }
    unzFile get() const { return file_; }
    uint64_t size() const { return size_; }

    // Information and raw name of the current member.
    unz_file_info64 current(std::string& name) const {
        unz_file_info64 info{};
        char buffer[kNameBuffer + 1] = {};
        if (unzGetCurrentFileInfo64(file_, &info, buffer, kNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw StepFailed{"Failed to get file info."};
        name = buffer;
        return info;
    }
    // False at the end of the list.
    bool next() const {
        int rc = unzGoToNextFile(file_);
        if (rc == UNZ_END_OF_LIST_OF_FILE) return false;
        if (rc != UNZ_OK) throw StepFailed{"Failed to go to next file."};
        return true;
    }
    void first() const {
        if (unzGoToFirstFile(file_) != UNZ_OK) throw StepFailed{"Failed to go to first file."};
    }

private:
    unzFile file_ = nullptr;
    uint64_t size_ = 0;
};

// Open member data, closed on every path. close() reports a damaged member
// (CRC mismatch), which the caller checks once it has read everything.
class MemberData {
public:
    explicit MemberData(unzFile file) : file_(file) {
        if (unzOpenCurrentFile(file_) != UNZ_OK) throw StepFailed{"Failed to open file."};
        open_ = true;
    }
    ~MemberData() {
        if (open_) unzCloseCurrentFile(file_);
    }
    MemberData(const MemberData&) = delete;
    MemberData& operator=(const MemberData&) = delete;
    int read(void* buffer, unsigned size) { return unzReadCurrentFile(file_, buffer, size); }
    bool close() {
        open_ = false;
        return unzCloseCurrentFile(file_) == UNZ_OK;
    }

private:
    unzFile file_;
    bool open_ = false;
};

// Whether the member's data can give its stated size: its compressed data
// lies within the archive, deflate gives at most about 1,032 bytes for each
// of its bytes (zlib's densest, a long run of zeros, gives 1,030), and a
// stored member gives its own bytes. A method minizip cannot read fails at the open.
bool statedSizeFits(const unz_file_info64& info, uint64_t archiveSize) {
    if (info.uncompressed_size > UINT32_MAX || info.compressed_size > archiveSize) return false;
    switch (info.compression_method) {
        case 0:
            return info.uncompressed_size <= info.compressed_size;
        case Z_DEFLATED:
            return info.uncompressed_size <= info.compressed_size * 1032 + 1024;
        default:
            return true;
    }
}

bool isLink(const unz_file_info64& info) { return ((info.external_fa >> 16) & 0xF000) == 0xA000; }

bool isFolderMember(const std::string& name, const unz_file_info64& info) {
    // The Unix directory bit, or the trailing separator that archivers on
    // every system give folder entries; without the latter a folder entry of
    // an archive made elsewhere would become an empty file and block its own
    // members.
    return (info.external_fa & kUnixDirectoryBit) || (!name.empty() && (name.back() == '/' || name.back() == '\\'));
}

std::string lastComponent(std::string memberName) {
    for (char& c : memberName)
        if (c == '\\') c = '/';
    Path p(memberName);
    const std::string& t = p.string();
    auto cut = t.rfind('/');
    if (cut == std::string::npos) return t;
    return cut == 0 ? std::string() : t.substr(cut + 1);
}

std::vector<std::string> components(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Reads the whole current member; throws on a read error, a short member or a
// damaged one. Memory grows with the data that really arrives, not with the
// size the archive claims.
std::vector<uint8_t> readWhole(unzFile file, uint32_t expected) {
    MemberData data(file);
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    while (bytes.size() < expected) {
        unsigned want = static_cast<unsigned>(std::min<size_t>(sizeof chunk, expected - bytes.size()));
        int n = data.read(chunk, want);
        if (n < 0) throw StepFailed{"Failed to read file."};
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (bytes.size() != expected || !data.close()) throw StepFailed{"Failed to read file."};
    return bytes;
}

// Copies the current member into a new file; a read, write or integrity
// failure is a failure, so a truncated file never counts as extracted.
// Damaged deflate data can reach a final block early without an error, and
// minizip checks the CRC-32 only of a member read to its stated size, so the
// size is compared here.
void writeMember(unzFile file, const Path& target, uint64_t expected) {
    MemberData data(file);
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) throw StepFailed{"failed to open write file."};
    char chunk[kChunk];
    bool ok = true;
    uint64_t written = 0;
    int n;
    while ((n = data.read(chunk, sizeof chunk)) > 0) {
        if (std::fwrite(chunk, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) ok = false;
        written += static_cast<uint64_t>(n);
    }
    ok = (std::fclose(out) == 0) && ok && n == 0 && written == expected;
    if (!ok || !data.close()) throw StepFailed{"failed to write file."};
}

}  // namespace

bool isSafeMemberName(const std::string& name) {
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
    for (const std::string& part : components(name))
        if (part == "..") return false;
    return true;
}

bool isSafeLinkTarget(const std::string& memberName, const std::string& linkTarget) {
    if (linkTarget.empty() || linkTarget.front() == '/' || linkTarget.front() == '\\') return false;
    // Depth of the link's own folder below the destination, then walk the target.
    auto own = components(memberName);
    long depth = 0;
    for (size_t i = 0; i + 1 < own.size(); ++i)
        if (!own[i].empty() && own[i] != ".") ++depth;
    for (const std::string& part : components(linkTarget)) {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

bool ZipFile::exists() const { return plg::exists(absolutePath(path)); }

std::vector<uint8_t> ZipFile::readMember(const std::string& name) const {
    Archive archive(path);
    if (!archive) return {};
    try {
        if (unzLocateFile(archive.get(), name.c_str(), kIgnoreCase) != UNZ_OK) throw StepFailed{"File does not exist."};
        std::string found;
        unz_file_info64 info = archive.current(found);
        return readWhole(archive.get(), static_cast<uint32_t>(info.uncompressed_size));
    } catch (const StepFailed&) {
        return {};
    }
}

std::string ZipFile::readManifest() const {
    std::vector<uint8_t> bytes = readMember(kManifestName);
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, text.find('\0'));
}

Plg_Error ZipFile::getMemberContent(const std::string& name, void* buffer, uint32_t* size) const {
    Archive archive(path);
    if (!archive) return PLG_E_FILE_INVALID;
    unz_file_info64 info{};
    if (unzLocateFile(archive.get(), name.c_str(), kIgnoreCase) != UNZ_OK ||
        unzGetCurrentFileInfo64(archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return PLG_E_FILE_NOT_FOUND;
    if (!size) return PLG_OK;
    if (!buffer) {
        // The caller allocates what is given here, so a size the member's data
        // cannot hold is a damaged package, refused before anything is read.
        // The open compares the local header's sizes with these.
        if (!statedSizeFits(info, archive.size())) return PLG_E_FILE_INVALID;
        if (unzOpenCurrentFile(archive.get()) != UNZ_OK) return PLG_E_FILE_INVALID;
        unzCloseCurrentFile(archive.get());
        *size = static_cast<uint32_t>(info.uncompressed_size);
        return PLG_OK;
    }
    try {
        MemberData data(archive.get());
        // Only the whole member has a check value; a part read into a smaller
        // buffer is taken as it comes.
        const uint64_t wanted = std::min<uint64_t>(*size, info.uncompressed_size);
        auto* out = static_cast<uint8_t*>(buffer);
        uint64_t got = 0;
        while (got < wanted) {
            const auto want = static_cast<unsigned>(std::min<uint64_t>(kReadChunk, wanted - got));
            const int n = data.read(out + got, want);
            if (n <= 0) return PLG_E_FAILED;  // an error, or the data ended short of its size
            got += static_cast<uint64_t>(n);
        }
        if (wanted == info.uncompressed_size && !data.close()) return PLG_E_FAILED;
        return PLG_OK;
    } catch (const StepFailed&) {
        return PLG_E_FILE_INVALID;
    }
}

bool ZipFile::extractAll(const Path& destination, const std::string& progressKey, double from, double to) const {
    Archive archive(path);
    if (!archive) return false;
    try {
        // Every name is checked before the old destination is touched, so a
        // refused package leaves nothing of itself behind.
        archive.first();
        do {
            std::string name;
            unz_file_info64 info = archive.current(name);
            if (name == kManifestName) continue;
            if (!isSafeMemberName(name)) throw StepFailed{"unsafe member name."};
            if (isLink(info)) {
                std::vector<uint8_t> target = readWhole(archive.get(), static_cast<uint32_t>(info.uncompressed_size));
                if (!isSafeLinkTarget(name, std::string(target.begin(), target.end())))
                    throw StepFailed{"unsafe link member."};
            }
        } while (archive.next());

        archive.first();
        if (isDirectory(destination) && !removeDirectoryTree(destination)) throw StepFailed{"remove_directory"};
        if (!isFile(destination) && !isDirectory(destination) && !makeDirectories(destination))
            throw StepFailed{"Failed to create plugin directories."};

        unz_global_info64 global{};
        unzGetGlobalInfo64(archive.get(), &global);
        const bool report = !progressKey.empty() && from >= 0 && to >= 0 && from < to && global.number_entry > 0;
        uint64_t index = 0;
        do {
            std::string name;
            unz_file_info64 info = archive.current(name);
            if (name != kManifestName) {
                std::string relative = name;
                for (char& c : relative)
                    if (c == '\\') c = '/';
                Path target = join(destination, relative);
                makeDirectories(parentOf(target));
                if (isFolderMember(name, info)) {
                    makeDirectories(target);
                } else if (!isDirectory(target)) {
                    writeMember(archive.get(), target, info.uncompressed_size);
                }
                if (report)
                    notify(progressKey + ".extract", name,
                           from + static_cast<double>(index + 1) * (to - from) / static_cast<double>(global.number_entry));
            }
            ++index;
        } while (archive.next());
        return true;
    } catch (const StepFailed&) {
        return false;
    }
}

bool ZipFile::computeHash(HashData& hashData) const {
    Archive archive(path);
    if (!archive || !hashData.acquired()) return false;
    try {
        archive.first();
        do {
            std::string name;
            archive.current(name);
            MemberData data(archive.get());
            if (lastComponent(name) != kSignatureName) {
                char chunk[kChunk];
                int n;
                while ((n = data.read(chunk, sizeof chunk)) > 0)
                    if (!hashData.update(chunk, static_cast<size_t>(n))) return false;
                // A damaged member is not hashed as if it were whole.
                if (n < 0 || !data.close()) return false;
            }
        } while (archive.next());
    } catch (const StepFailed&) {
        return false;
    }
    return hashData.finish();
}

Plg_Error ZipFile::validate() const {
    const std::string& message = path.string();
    notify("Plugin.validate", message, 0);
    if (!exists()) {
        notify("Plugin.validate.error.fileNotFound", message, -1);
        return PLG_E_FILE_NOT_FOUND;
    }
    HashData hashData;
    if (!computeHash(hashData)) {
        notify("Plugin.validate.error.failedToGetHash", message, -1);
        return PLG_E_FAILED;
    }
    notify("Plugin.validate", message, 0.4);
    std::vector<uint8_t> signature = readMember(kSignatureName);
    if (signature.empty()) {
        notify("Plugin.validate.error.signatureFileNotFound", message, -1);
        return PLG_E_SIGNATURE_MISSING;
    }
    notify("Plugin.validate", message, 0.6);
    Plg_Error result = hashData.verify(signature);
    if (result == PLG_E_SIGNATURE_INVALID)
        notify("Plugin.validate.error.invalidSignature", message, -1);
    else if (result != PLG_OK)
        notify("Plugin.validate.error.failed", message, -1);
    else
        notify("Plugin.validate", message, 1);
    return result;
}

}  // namespace plg
