// What every resource of libbutter shares on top of the plug-in framework:
// the framework's text encoding and path conversion, the download call with
// its progress events, and the JSON record of one plug-in. Functions the
// framework may lack are called by name through brioche::libAddonLoader, so a
// missing one fails only its request with 404 "FunctionNotFoundError".
#pragma once

#include <mutex>
#include <string>

#include <addon/plg.h>
#include <pocketjson/pocketjson.h>

#include "bridge/library_loaders.h"
#include "download_progress.h"
#include "bridge/plg_error.h"

namespace plugin {

// True when the framework exports Plg_GetEncoding and it answers 1 (UTF-8).
bool is_utf8();

}  // namespace plugin

namespace brioche::bridge {

// The framework loaded by name; every by-name call goes through it.
inline libAddonLoader& addon() { return libAddonLoader::loader(); }

// A framework text, null counting as empty.
inline std::string text_of(char const* text) { return text != nullptr ? std::string(text) : std::string(); }

// Page (UTF-8) paths to the framework's encoding and back.
std::string to_framework_path(std::string path);
// A package path the page sent, in the framework's encoding: 400 with
// `empty_message` when it is empty, with `invalid_message` when it holds a
// NUL (the framework would see only the part before it) or is relative (it
// would be read against the program's working folder).
std::string package_path(pocketjson::Value const& value, std::string const& empty_message,
                         std::string const& invalid_message);
std::string from_framework_path(char const* path);

// A request value read as text: empty for null, objects, arrays and missing keys.
inline std::string request_text(pocketjson::Value const& value) { return value.toString(std::string()); }

// Runs one framework download with the progress callback registered, clears
// the callback whatever happens, then checks the result with the reason.
// Downloads are serialised: the framework has one callback slot per process.
template <class Download>
void run_download(Download&& download, std::string const& reason);

// The plug-in record; "status" only with the flag (package information has no run state).
pocketjson::Value ToJson(PlgPlugin* plugin, bool withStatus);

// The installed plug-in named by params "name" after the URI has been
// extended with `uriPrefix` + name + `uriSuffix`: 400 without a name, 404
// when none is installed.
PlgPlugin* find_plugin(std::string& uri, pocketjson::Value const& params, std::string const& uriPrefix,
                       std::string const& uriSuffix, std::string* name);

namespace internal {

std::mutex& download_mutex();

// One download at a time: holds the download lock, registers the callback
// with a fresh URL record and clears it again before the record goes away.
class DownloadScope {
 public:
  DownloadScope();
  ~DownloadScope();
  DownloadScope(DownloadScope const&) = delete;
  DownloadScope& operator=(DownloadScope const&) = delete;

 private:
  std::lock_guard<std::mutex> lock_{download_mutex()};
  DownloadUrlRecord record_;
};

}  // namespace internal

template <class Download>
void run_download(Download&& download, std::string const& reason) {
  Plg_Error code;
  {
    internal::DownloadScope scope;
    code = download();
  }
  BridgeCheckPlgError(code, reason);
}

}  // namespace brioche::bridge
