#include "db/dump_file.h"

#include <openssl/evp.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/open_stream.h"
#include "db/value_text.h"

namespace brioche::db {

// The built-in key's table; the key takes its bytes column by column (4 x 8).
// Changing it makes every existing dump unreadable.
unsigned char const key[32] = {0x5c, 0x1e, 0x93, 0x47, 0xd2, 0x08, 0x6b, 0xf1, 0x3a, 0xc4, 0x7e, 0x25, 0x98, 0x0f, 0xe6, 0x51,
                               0xb7, 0x2d, 0x84, 0x69, 0x13, 0xfa, 0x40, 0xce, 0x76, 0x9b, 0x32, 0xe8, 0x05, 0x5f, 0xa1, 0xdc};

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool cipher(unsigned char const* key, std::string const& in, std::string& out, bool encrypt) {
  Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
    return false;
  if (in.size() > static_cast<size_t>(INT32_MAX) - 32) return false;
  std::vector<unsigned char> buffer(in.size() + 32);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(context.get(), buffer.data(), &written, reinterpret_cast<unsigned char const*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), buffer.data() + written, &last) != 1)
    return false;
  out.assign(reinterpret_cast<char const*>(buffer.data()), static_cast<size_t>(written + last));
  return true;
}

// Bytes between the stream's position and the end of the file; -1 when the
// stream is not a regular file (its size is then unknown).
long long bytesLeft(std::FILE* file) {
  struct stat status {};
  long const position = std::ftell(file);
  if (position < 0 || ::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<long long>(status.st_size) - position;
}

// Exactly length bytes, or false. A stated length is only a claim of the
// file: it is held against what is left of a regular file, and any other
// stream is read in bounded steps, so memory follows the bytes really there.
bool readBody(std::FILE* file, uint32_t length, std::string& out) {
  long long const left = bytesLeft(file);
  if (left >= 0 && static_cast<unsigned long long>(left) < length) return false;
  constexpr size_t kStep = size_t{1} << 20;
  out.clear();
  while (out.size() < length) {
    size_t const part = std::min<size_t>(kStep, length - out.size());
    size_t const start = out.size();
    out.resize(start + part);
    if (std::fread(out.data() + start, 1, part, file) != part) return false;
  }
  return true;
}

using Records = std::vector<std::pair<std::string, std::string>>;

// A dump cut at a record boundary reads as whole records, yet leaves a
// listed model without its identifier list, which the next open refuses, or
// a listed identifier without its record. So the store-to-be is held to the
// open's own check, with every entity record required (the dump writes one
// for each identifier, an empty text too). The last record of a key is the
// one the store keeps.
bool listsAreWhole(Records const& records) {
  std::unordered_map<std::string_view, std::string_view> held;
  for (auto const& [key, value] : records) held[key] = value;
  auto arrayAt = [&held](std::string const& key, pocketjson::Value& list) {
    auto const found = held.find(key);
    std::string error;
    return found != held.end() &&
           pocketjson::parse(list, std::string(found->second), DBBase::kReadOption, &error) && list.isArray();
  };
  pocketjson::Value models;
  if (!arrayAt(DBBase::kModelsKey, models)) return false;
  for (auto const& element : models.array()) {
    std::string const model = textOf(element);
    pocketjson::Value ids;
    if (!arrayAt(DBBase::listKey(model), ids)) return false;
    for (auto const& id : ids.array())
      if (!held.contains(DBBase::entityKey(model, textOf(id)))) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DumpFile::DumpFile() {
  char const* setting = std::getenv(kDumpKeySetting);
  if (setting && *setting) {
    if (std::strlen(setting) != 64) return;
    for (int i = 0; i < 32; ++i) {
      int const high = hexDigit(setting[2 * i]);
      int const low = hexDigit(setting[2 * i + 1]);
      if (high < 0 || low < 0) return;
      key_[i] = static_cast<unsigned char>(high * 16 + low);
    }
  } else {
    for (int i = 0; i < 32; ++i) key_[i] = key[(i % 4) * 8 + i / 4];
  }
  keyValid_ = true;
}

DumpFile::~DumpFile() { close(); }

bool DumpFile::open(fs::Path const& path, char const* mode) {
  close();
  file_ = openStream(path, mode);
  return file_ != nullptr;
}

bool DumpFile::openRegular(fs::Path const& path) {
  close();
  file_ = openRegularFile(path);
  return file_ != nullptr;
}

bool DumpFile::close() {
  if (!file_) return true;
  bool const closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed;
}

bool DumpFile::write(std::string const& text) {
  std::string enciphered;
  if (!file_ || !keyValid_ || !cipher(key_, text, enciphered, true)) return false;
  if (enciphered.size() > UINT32_MAX) return false;
  uint32_t const length = static_cast<uint32_t>(enciphered.size());
  unsigned char const head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  return std::fwrite(head, 1, 4, file_) == 4 &&
         std::fwrite(enciphered.data(), 1, enciphered.size(), file_) == enciphered.size();
}

bool DumpFile::write(std::string const& key, std::string const& value) { return write(key) && write(value); }

bool DumpFile::read(std::string& text) {
  if (!file_ || !keyValid_) return false;
  unsigned char head[4];
  if (std::fread(head, 1, 4, file_) != 4) return false;
  uint32_t const length = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
  // A block-aligned length is all that a record can have; this also keeps a
  // garbage length from sizing a huge buffer.
  if (length == 0 || length % 16 != 0) return false;
  std::string enciphered;
  if (!readBody(file_, length, enciphered)) return false;
  std::string plain;
  if (!cipher(key_, enciphered, plain, false)) return false;
  text = plain.substr(0, plain.find('\0'));
  return true;
}

bool DumpFile::read(std::string& key, std::string& value) { return read(key) && read(value); }

bool DumpFile::write(DBBase* database) {
  try {
    pocketjson::Value const models = database->getModelList();
    if (!write(DBBase::kModelsKey, models.serialize(0))) return false;
    for (auto const& element : models.array()) {
      std::string const model = textOf(element);
      pocketjson::Value ids = database->getModelIDList(model);
      if (!ids.isArray()) ids = pocketjson::Value(pocketjson::Type::Array);
      if (!write(DBBase::listKey(model), ids.serialize(0))) return false;
      for (auto const& id : ids.array()) {
        std::string const entity = DBBase::entityKey(model, textOf(id));
        if (!write(entity, database->get(entity))) return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool DumpFile::read(DBBase* database) {
  if (!file_) return false;
  Records records;
  for (;;) {
    int const next = std::fgetc(file_);
    if (next == EOF) break;
    std::ungetc(next, file_);
    std::string key;
    std::string value;
    if (!read(key, value)) return false;  // cut short, damaged or another key
    records.emplace_back(std::move(key), std::move(value));
  }
  if (std::ferror(file_) || records.empty() || records.front().first != DBBase::kModelsKey) return false;
  pocketjson::Value models;
  std::string error;
  if (!pocketjson::parse(models, records.front().second, 0, &error) || !models.isArray() || !listsAreWhole(records))
    return false;
  try {
    database->removeAll();
    for (auto const& record : records) database->put(record.first, record.second);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace brioche::db
