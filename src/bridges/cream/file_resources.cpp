/*
 * Reads, writes, deletes, moves and copies single files for bridge requests. The methods take
 * their paths from the query or the body, refuse bad requests with 400 through
 * BridgeCheckRequestCondition and report failed file operations with 500 through BridgeCheckError.
 * Put and Get convert between file bytes and Base64, text or JSON, as "type" asks. A file held by
 * FileLock makes a write, delete, move or copy onto it fail.
 */
#include <cstdio>

#include "base64.h"
#include "bridge/string_util.h"
#include "cream_files.h"
#include "resources.h"

namespace brioche::bridge {

using cream::required_path;

namespace {

// The result is not checked here: if the folder is still missing, opening the file fails and the
// caller reports that.
void make_parent_directory(fs::Path const& path) {
  fs::Path const parent = fs::parent_directory(path);
  if (!fs::is_directory(parent)) fs::make_directory(parent);
}

}  // namespace

BridgeResult File::Get(BridgeData const& request) {
  uri += "FileSystem/File";
  pocketjson::Value const& query = request.query;
  fs::Path const path =
      required_path(query, "path", "'path' query is required.", "Input path is not a file or not existed.");
  // Only the key's presence counts, so "exists":false asks too. This must precede the check below,
  // or a missing file would get 400 instead of false.
  if (query.hasKey("exists")) return BridgeResultOK(fs::is_file(path));
  BridgeCheckRequestCondition(fs::is_file(path), "Input path is not a file or not existed.");

  pocketjson::Value answer(pocketjson::Type::Object);
  answer["path"] = path.string();
  std::int64_t const size = fs::file_size(path);
  // A size of -1 means it could not be found out; the member is then left out.
  if (size != -1) answer["fileSize"] = static_cast<long long>(size);
  if (query.hasKey("type")) {
    std::string const type = cream::text_form(query["type"]);
    fs::IOError error = 0;
    std::vector<std::uint8_t> const bytes = fs::bytes_with_contents_of_file(path, &error);
    BridgeCheckError(error == 0, "Failed to read contents of file.");
    if (type == "base64") {
      std::string text;
      base64_encode(text, bytes.data(), bytes.size());
      answer["data"] = text;
    } else {
      // The text can be shorter than fileSize: a leading UTF-8 byte order mark is dropped, and
      // "ab\0cd" gives "ab" with a size of 5.
      std::string const text = string::from_bytes(bytes);
      if (type == "text") {
        answer["data"] = text;
      } else {
        pocketjson::Value parsed;
        if (pocketjson::parse(parsed, text, pocketjson::ParseOption(0))) {
          answer["data"] = parsed;
        } else {
          // Only "json" insists on valid JSON; with another type, such as "xml", the unparsed text
          // is the answer.
          BridgeCheckError(type != "json", "Failed to parse json string.");
          answer["data"] = text;
        }
      }
    }
  }
  return BridgeResultOK(answer);
}

BridgeResult File::Put(BridgeData const& request) {
  uri += "FileSystem/File";
  pocketjson::Value const& args = request.data;
  fs::Path const path = required_path(args, "path", "'path' is required.", "'path' is required.");
  pocketjson::Value const& data = args["data"];
  std::string const type = args["type"].isString() ? args["type"].toString() : std::string();
  std::string const mode = args["mode"].isString() ? args["mode"].toString() : std::string();
  // Anything but "append", a missing mode included, empties the file first.
  char const* const fileMode = mode == "append" ? "ab" : "wb";

  if (type == "base64") {
    BridgeCheckRequestCondition(data.isString(), "'data' is not string.");
    std::vector<std::uint8_t> bytes;
    // Decoded before the file is opened, since "wb" would already have emptied it when a bad
    // string is found.
    BridgeCheckError(base64_decode(bytes, data.toString()), "Failed to decode Base64 string.");
    make_parent_directory(path);
    std::FILE* file = fs::open_file(path, fileMode);
    bool ok = file != nullptr;
    if (ok) {
      ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
      // fclose stands first so that it runs even after a short write; it also flushes, so its
      // failure means lost data.
      ok = (std::fclose(file) == 0) && ok;
    }
    BridgeCheckError(ok, "Failed to write bytes to file.");
    return BridgeResultOK(pocketjson::Value());
  }

  make_parent_directory(path);
  // When appending, the mark goes where the new text starts: "start" becomes "start", mark,
  // "more".
  bool const bom = args["utf8BOM"].toBool(false);
  // A string is written as it is, without JSON quotes, whatever the type says.
  if (data.isString() || type == "text") {
    BridgeCheckError(fs::write_string_to_file(path, cream::text_form(data), bom, fileMode),
                     "Failed to write string to file.");
  } else {
    std::string const text = cream::contents_text(data, false, args["pretty"].toBool(false));
    BridgeCheckError(fs::write_string_to_file(path, text, bom, fileMode), "Failed to write JSON string to file.");
  }
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult File::Delete(BridgeData const& request) {
  uri += "FileSystem/File";
  fs::Path const path =
      required_path(request.data, "path", "'path' is required.", "Input path is not a file or not existed.");
  BridgeCheckRequestCondition(fs::is_file(path), "Input path is not a file or not existed.");
  BridgeCheckError(fs::remove_unlocked_file(path), "Failed to remove file.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult FileMove::Post(BridgeData const& request) {
  uri += "FileSystem/File/Move";
  auto const paths = cream::source_and_destination(request.data, "Input source path is not a file or not existed.");
  BridgeCheckRequestCondition(fs::is_file(paths.source), "Input source path is not a file or not existed.");
  // An existing destination makes this fail; the request has no way to ask for replacement.
  BridgeCheckError(fs::move_unlocked_file(paths.source, paths.destination), "Failed to move file.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult FileCopy::Post(BridgeData const& request) {
  uri += "FileSystem/File/Copy";
  auto const paths = cream::source_and_destination(request.data, "Input source path is not a file or not existed.");
  BridgeCheckRequestCondition(fs::is_file(paths.source), "Input source path is not a file or not existed.");
  // Unlike a move, this replaces an existing file, but it fails on a folder and does not make the
  // destination's missing parent.
  BridgeCheckError(fs::copy_unlocked_file(paths.source, paths.destination), "Failed to copy file.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
