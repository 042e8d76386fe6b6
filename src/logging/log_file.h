// The file side of the logger on Linux: an output file that is never opened
// through a symbolic link (a link planted in the log folder cannot redirect
// the writes), buffered per writer pass, plus the few file operations the
// writers need. One thread at a time per LogFile (the output lock).
#pragma once

#include <cstdint>
#include <string>

namespace inkprint {

class LogFile {
public:
    enum class Mode { Append, Truncate };

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens (creating) path; with onlyRegular anything but a regular file
    // (a FIFO, a device) is refused. False, and the file in error, when the
    // path cannot be opened.
    bool open(const std::string& path, Mode mode, bool onlyRegular = true);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Open and no write failed since the last flush.
    bool good() const { return fd_ >= 0 && !failed_; }
    // Size on disk when the file was opened (0 when it could not be).
    int64_t sizeAtOpen() const { return sizeAtOpen_; }

    void append(const std::string& text) { buffer_.append(text); }
    std::string& buffer() { return buffer_; }
    // Writes the buffer out and empties it. A failed write (a full disk) drops
    // what could not be written and returns false; the next flush tries again.
    bool flush();

private:
    int fd_ = -1;
    bool failed_ = false;
    int64_t sizeAtOpen_ = 0;
    std::string buffer_;
};

// unlink: a link is removed itself, never its target.
bool removeFile(const std::string& path);
// Moves without replacing an existing target.
bool moveFile(const std::string& from, const std::string& to);
// Reads a small regular file, not through a link, at most maxBytes.
bool readFileText(const std::string& path, std::string& text, std::size_t maxBytes = 64 * 1024);
// The text after the last '/', or the whole path.
std::string fileName(const std::string& path);

}  // namespace inkprint
