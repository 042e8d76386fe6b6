// Package handles of the firmware-library stand-in: a handle keeps what the
// package header says; counts of live handles and texts let tests see releases.
// Only the header is read (at most kMaxHeader bytes), whatever size the file or
// its header declares, so a huge or hostile file costs no more than a small one.

#include "libfwflash.h"

#include "fwflash_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>


struct FWUtf8String {
  std::string text;
};

namespace {

constexpr std::size_t kMaxHeader = 4096;
constexpr std::size_t kMaxProduct = 16;
constexpr std::size_t kMaxDevices = 64;

std::atomic<int32_t> g_open_files{0};
std::atomic<int32_t> g_open_strings{0};

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd const&) = delete;
  Fd& operator=(Fd const&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Strict decimal: digits only, no sign, no overflow past `max`.
bool parse_number(std::string const& text, uint64_t max, uint64_t* out) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t const digit = uint64_t(c - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

bool parse_version(std::string const& text, FWFirmwareVersion* version) {
  uint32_t* fields[] = {&version->system, &version->controller, &version->frontEnd, &version->osd, &version->fpga};
  std::size_t start = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    std::size_t const end = text.find(' ', start);
    bool const last = i == 4;
    if (last != (end == std::string::npos)) return false;
    uint64_t value = 0;
    if (!parse_number(text.substr(start, last ? std::string::npos : end - start), UINT32_MAX, &value)) return false;
    *fields[i] = uint32_t(value);
    start = end + 1;
  }
  return true;
}

// "<id> <major> <minor>", decimal unsigned 32-bit numbers.
bool parse_device(std::string const& text, FWMfwFile::Device* device) {
  uint32_t* fields[] = {&device->id, &device->version.major, &device->version.minor};
  std::size_t start = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t const end = text.find(' ', start);
    bool const last = i == 2;
    if (last != (end == std::string::npos)) return false;
    uint64_t value = 0;
    if (!parse_number(text.substr(start, last ? std::string::npos : end - start), UINT32_MAX, &value)) return false;
    *fields[i] = uint32_t(value);
    start = end + 1;
  }
  return true;
}

bool read_prefix(int fd, std::string* out, std::size_t limit) {
  out->resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    ssize_t const n = ::read(fd, out->data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += std::size_t(n);
  }
  out->resize(got);
  return true;
}

FWMfwFile* open_package(char const* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  // Non-blocking, so that a named pipe cannot stall the caller before fstat refuses it.
  Fd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return nullptr;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  uint64_t const size = uint64_t(st.st_size);

  std::string head;
  if (!read_prefix(fd.get(), &head, std::size_t(size < kMaxHeader ? size : kMaxHeader))) return nullptr;

  FWMfwFile file;
  bool first = true, sawProduct = false, sawVersion = false, sawJson = false;
  std::size_t pos = 0;
  for (;;) {
    if (pos == head.size()) {
      // The header ran to the end of the file: a package without data, unless
      // the file goes on past what was read.
      if (first || head.size() != size) return nullptr;
      break;
    }
    std::size_t const newline = head.find('\n', pos);
    std::size_t const end = newline == std::string::npos ? head.size() : newline;
    if (newline == std::string::npos && head.size() != size) return nullptr;  // header too long
    std::string const line = head.substr(pos, end - pos);
    pos = newline == std::string::npos ? head.size() : newline + 1;

    if (first) {
      if (line != "package") return nullptr;
      first = false;
      continue;
    }
    std::size_t const blank = line.find(' ');
    if (blank == std::string::npos) return nullptr;
    std::string const key = line.substr(0, blank);
    std::string const value = line.substr(blank + 1);
    if (key == "product" && !sawProduct) {
      if (value.empty() || value.size() > kMaxProduct) return nullptr;
      for (char c : value)
        if (c < 0x20 || c > 0x7e) return nullptr;
      file.product = value;
      sawProduct = true;
    } else if (key == "version" && !sawVersion) {
      if (!parse_version(value, &file.version)) return nullptr;
      sawVersion = true;
    } else if (key == "json" && !sawJson) {
      if (value == "none")
        file.json = FWMfwFile::Json::None;
      else if (value == "broken")
        file.json = FWMfwFile::Json::Broken;
      else
        return nullptr;
      sawJson = true;
    } else if (key == "device") {
      FWMfwFile::Device device;
      if (!parse_device(value, &device) || file.devices.size() >= kMaxDevices) return nullptr;
      for (auto const& d : file.devices)
        if (d.id == device.id) return nullptr;
      file.devices.push_back(device);
    } else if (key == "data") {
      uint64_t declared = 0;
      if (!parse_number(value, UINT64_MAX, &declared)) return nullptr;
      // Compared with the file's size, never allocated or read.
      if (declared != size - pos) return nullptr;
      file.dataBytes = declared;
      break;
    } else {
      return nullptr;
    }
  }
  auto* handle = new FWMfwFile(std::move(file));
  ++g_open_files;
  return handle;
}

void append_escaped(std::string& out, std::string const& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

std::string describe(FWMfwFile const& file) {
  FWFirmwareVersion const& v = file.version;
  std::string text = "{\"monitorProduct\":";
  if (file.product)
    append_escaped(text, *file.product);
  else
    text += "null";
  text += ",\"version\":{\"system\":" + std::to_string(v.system) + ",\"controller\":" + std::to_string(v.controller) +
          ",\"frontEnd\":" + std::to_string(v.frontEnd) + ",\"osd\":" + std::to_string(v.osd) +
          ",\"fpga\":" + std::to_string(v.fpga) + "},\"dataBytes\":" + std::to_string(file.dataBytes) + "}";
  return text;
}

}  // namespace

extern "C" {

FWMfwFile* FWMfwFileCreateWithPath(char const* path) { return open_package(path); }

FWMfwFile* FWMfwFileCreateWithUtf8Path(char const* path) { return open_package(path); }

void FWMfwFileRelease(FWMfwFile* file) {
  if (file == nullptr) return;
  delete file;
  --g_open_files;
}

char const* FWMfwFileGetTargetMonitorProduct(FWMfwFile* file) {
  return file && file->product ? file->product->c_str() : nullptr;
}

FWFirmwareVersion FWMfwFileGetTargetFirmwareVersion(FWMfwFile* file) {
  return file ? file->version : FWFirmwareVersion{};
}

int32_t FWMfwFileSupportsMonitorFirmwareVersion(FWMfwFile* file, FWFirmwareVersion version) {
  return file && fwflash::older(version, file->version) ? 1 : 0;
}

FWUtf8String* FWUtf8StringCreateMfwFileJsonString(FWMfwFile* file) {
  if (file == nullptr || file->json == FWMfwFile::Json::None) return nullptr;
  auto* text = new FWUtf8String{file->json == FWMfwFile::Json::Broken ? std::string("{\"monitorProduct\":")
                                                                       : describe(*file)};
  ++g_open_strings;
  return text;
}

char const* FWUtf8StringGetCString(FWUtf8String* text) { return text ? text->text.c_str() : nullptr; }

void FWUtf8StringRelease(FWUtf8String* text) {
  if (text == nullptr) return;
  delete text;
  --g_open_strings;
}

int32_t FWStandInOpenFileCount(void) { return g_open_files.load(); }

int32_t FWStandInOpenStringCount(void) { return g_open_strings.load(); }

}  // extern "C"
