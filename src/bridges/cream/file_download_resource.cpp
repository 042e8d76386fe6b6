#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include <bridgehelper/bridge_helper.h>

#include "bridge/library_loaders.h"
#include "bridge/string_util.h"
#include "cream_files.h"
#include "bridge/plg_error.h"
#include "bridge/request_text.h"
#include "resources.h"

namespace brioche::bridge {

namespace internal {

// The user value of the progress callback for one download.
struct ProgressInfo {
  std::string url;  // what the framework reported when the transfer started
};

void DownloadProgress(char const* key, char const* message, double progress, void* user) {
  if (user == nullptr) return;
  auto* info = static_cast<ProgressInfo*>(user);
  std::string const k = key != nullptr ? key : "";
  if (k == "Downloader.downloading" && !info->url.empty()) {
    pocketjson::Value event(pocketjson::Type::Object);
    event["progress"] = progress;
    if (message != nullptr) event["message"] = message;
    event["url"] = info->url;
    BridgeHelperDispatchEvent("downloadProgress", event.serialize(pocketjson::SerializeOption(0)).c_str());
  } else if (k == "Downloader.download" && message != nullptr) {
    info->url = message;
  }
}

}  // namespace internal

namespace {

using Callback = void (*)(char const*, char const*, double, void*);

// The framework's result code of a download it could not complete.
constexpr Plg_Error kDownloadFailed = static_cast<Plg_Error>(0x80050001u);

// The framework has one callback slot for the process; one download at a time
// keeps a callback from ever reaching the record of a call that has returned.
std::mutex& download_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Clears the framework's callback on every way out, once it was set.
class CallbackScope {
 public:
  explicit CallbackScope(internal::ProgressInfo* info) {
    libAddonLoader::loader().execThrows<void>("Plg_SetCallback", static_cast<Callback>(internal::DownloadProgress),
                                              static_cast<void*>(info));
  }
  ~CallbackScope() {
    try {
      libAddonLoader::loader().execThrows<void>("Plg_SetCallback", static_cast<Callback>(nullptr),
                                                static_cast<void*>(nullptr));
    } catch (...) {
    }
  }
  CallbackScope(CallbackScope const&) = delete;
  CallbackScope& operator=(CallbackScope const&) = delete;
};

// The server's name reduced to its last component: never a path of its own.
std::string last_component(std::string const& name) {
  auto const cut = name.find_last_of("/\\");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (base == "." || base == "..") base.clear();
  return base;
}

}  // namespace

BridgeResult FileDownload::Post(BridgeData const& request) {
  uri += "FileSystem/File/Download";
  pocketjson::Value const& args = request.data;
  BridgeCheckRequestCondition(args["srcUrl"].isString(), "'srcUrl' is required.");
  BridgeCheckRequestCondition(args["dstPath"].isString(), "'dstPath' is required.");
  std::string url = args["srcUrl"].toString();
  // The framework takes the address as a C string.
  BridgeCheckCText(url, "'srcUrl' is required.");
  string::utf8_to_ansi(url);
  fs::Path destination = cream::required_path(args, "dstPath", "", "'dstPath' is required.");

  if (fs::is_directory(destination)) {
    auto& addon = libAddonLoader::loader();
    std::vector<char> buffer(256, '\0');
    std::uint32_t size = 256;
    std::int32_t code = addon.execThrows<std::int32_t>("Plg_GetDownloadFileName", url.c_str(), buffer.data(), &size);
    if (code >= 0 && size > 256) {
      buffer.assign(size + 1, '\0');
      code = addon.execThrows<std::int32_t>("Plg_GetDownloadFileName", url.c_str(), buffer.data(), &size);
    }
    if (code < 0 || size == 0)
      throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Content-Disposition is not found.");
    buffer.back() = '\0';
    std::string const name = last_component(std::string(buffer.data()));
    // A name that is nothing once its folders are gone cannot name a file in the folder.
    if (name.empty())
      throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Content-Disposition is not found.");
    destination.appendPathComponent(name);
  }

  // The transfer lands beside the destination and replaces it only when
  // complete: a failed or cancelled download leaves no partial file, and an
  // earlier file of that name stays as it was. A missing folder is made
  // first, as the framework's downloader would make it: the temporary file
  // needs it.
  fs::Path const folder = fs::parent_directory(destination);
  if (!fs::is_directory(folder)) fs::make_directory(folder);
  // The framework's downloader writes the temporary by its name: the file
  // made here only reserves the name.
  fs::TemporaryFile const created = fs::temporary_beside(destination);
  // A folder we cannot write in fails as the framework's own save there would.
  if (created.fd < 0) BridgeCheckPlgError(kDownloadFailed, "Download file.");  // throws
  ::close(created.fd);
  fs::Path const& temp = created.path;
  std::int32_t code;
  {
    std::lock_guard<std::mutex> one_at_a_time(download_mutex());
    internal::ProgressInfo info;
    std::string file = temp.string();
    string::utf8_to_ansi(file);
    try {
      // Inside: a failed lookup of the callback's setter removes the temporary too.
      CallbackScope callback(&info);
      code = libAddonLoader::loader().execThrows<std::int32_t>("Plg_DownloadFile", url.c_str(), file.c_str());
    } catch (...) {
      fs::remove_file(temp);
      throw;
    }
  }
  if (code < 0) fs::remove_file(temp);
  BridgeCheckPlgError(code, "Download file.");
  // A download that cannot be put in its place (a folder there, a held file,
  // one its user may not write) answers as the framework's downloader answers
  // a file it cannot move into place; the earlier file stays as it was.
  if (fs::is_directory(destination) || !fs::replace_unlocked_file(temp, destination)) {
    fs::remove_file(temp);
    BridgeCheckPlgError(kDownloadFailed, "Download file.");  // throws
  }

  pocketjson::Value answer(pocketjson::Type::Object);
  answer["dstPath"] = destination.string();
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
