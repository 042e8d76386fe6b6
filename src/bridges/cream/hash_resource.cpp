/*
 * Answers a request with the SHA-256 digest, as hex text, of a file's content, a text, or the
 * bytes that a base64 string decodes to. The source is settled first: a path outranks a text, and
 * a text outranks base64. A file is read block by block, while the other two are hashed in one
 * call. The three branches feed one hash object and share one success flag, and the hash must be
 * finalized before its hex text is read. Unusable input fails a request condition; a read or
 * hashing failure ends in the separate calculation error.
 */
#include <cstdio>
#include <memory>

#include "base64.h"
#include "bridge/request_text.h"
#include "cream_files.h"
#include "resources.h"
#include "sha256_hash.h"

namespace brioche::bridge {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches fclose.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

BridgeResult Hash::Get(BridgeData const& request) {
  uri += "FileSystem/Hash";
  pocketjson::Value const& query = request.query;
  pocketjson::Value const& path = query["path"];
  pocketjson::Value const& text = query["text"];
  pocketjson::Value const& base64 = query["base64"];
  BridgeCheckRequestCondition(path.isString() || text.isString() || base64.isString(),
                              "'path', 'text' or 'base64' is required.");
  pocketjson::Value const& typeValue = query["type"];
  // A missing, null, object or array type means sha256. Other values are compared as text, so the
  // number 1 is refused, and so is "SHA256" because the match is case-sensitive.
  std::string const type = typeValue.isNull() || typeValue.isObject() || typeValue.isArray()
                               ? std::string("sha256")
                               : cream::text_form(typeValue);
  BridgeCheckRequestCondition(type == "sha256", "Hash type is invalid.");

  SHA256Hash hash;
  bool ok = true;
  if (path.isString()) {
    fs::Path const file = request_path(path.toString(), "Input path is not existed.");
    BridgeCheckRequestCondition(fs::is_file(file), "Input path is not existed.");
    std::unique_ptr<std::FILE, CloseFile> in(fs::open_file(file, "rb"));
    BridgeCheckRequestCondition(in != nullptr, "Failed to open file.");
    // Started before the first block, so an empty file hashes as empty input.
    hash.initialize();
    std::vector<unsigned char> block(64 * 1024);
    for (;;) {
      std::size_t const n = std::fread(block.data(), 1, block.size(), in.get());
      // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
      // so a broken read can't pass as a shorter file.
      if (n == 0) {
        ok = std::ferror(in.get()) == 0;
        break;
      }
      if (!hash.processBytes(block.data(), n)) {
        ok = false;
        break;
      }
    }
  } else if (text.isString()) {
    std::string const bytes = text.toString();
    ok = hash.processBytes(bytes.data(), bytes.size());
  } else {
    std::vector<std::uint8_t> bytes;
    BridgeCheckRequestCondition(base64_decode(bytes, base64.toString()), "Failed to decode base64 string.");
    ok = hash.processBytes(bytes.data(), bytes.size());
  }
  ok = ok && hash.finalize();
  BridgeCheckError(ok, "Failed to calculate hash.");

  pocketjson::Value answer(pocketjson::Type::Object);
  answer["type"] = hash.type();
  answer["hash"] = hash.toHexString();
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
