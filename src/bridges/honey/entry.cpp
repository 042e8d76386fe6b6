#include "entry.h"

#include <fstream>
#include <iterator>

#include <pocketjson/pocketjson.h>

#include "addon/plg.h"
#include "bridge/path.h"
#include "bridge/string_util.h"
#include "honey_logger.h"
#include "libgaugedevice.h"
#include "sensor_cache.h"

namespace brioche {

namespace {

std::string text_of(char const* text) { return text ? text : ""; }

// The file's text: a leading UTF-8 byte-order mark dropped, cut at the first NUL.
std::string file_text(fs::Path const& path) {
  std::ifstream in(path.string(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

std::vector<uint32_t> LoadDeviceIDs() {
  std::vector<uint32_t> ids;
  std::string const html = text_of(Plg_GetRegistryHtmlPath());
  // Without a registry there is no html folder: never read from the root.
  if (html.empty()) return ids;
  fs::Path path(html);
  path.appendPathComponent("did.json");
  if (!fs::is_file(path)) return ids;
  std::string const text = file_text(path);
  if (text.empty()) return ids;
  pocketjson::Value list;
  if (!pocketjson::parse(list, text, pocketjson::ParseOption()) || !list.isArray()) return ids;
  for (auto const& element : list.array()) ids.push_back(static_cast<uint32_t>(element.toInt64(0)));
  return ids;
}

bool SupportsSubprocess(std::vector<uint32_t> const& deviceIDs) {
  return GDSupportsSubprocess(deviceIDs.empty() ? nullptr : deviceIDs.data(),
                              static_cast<uint32_t>(deviceIDs.size())) != 0;
}

std::string SubprocessApplicationName(std::string name) {
  string::replace_all(name, " ", "_");
  return name;
}

MmError bridge::LaunchSubprocess() {
  std::string const name = SubprocessApplicationName(text_of(Plg_GetApplicationName()));
  fs::Path path(text_of(Plg_GetRegistryPath()));
  path.appendPathComponent(kSubprocessFolder);
  path.appendPathComponent(text_of(Plg_GetArchitecture()));
  path.appendPathComponent("gdsubprocess");
  return GDLaunchSubprocess(path.c_str(), name.c_str());
}

void HoneySetup() {
  try {
    if (!SupportsSubprocess(LoadDeviceIDs())) return;
    MmError const status = bridge::LaunchSubprocess();
    if (status < 0)
      HoneyLogger::Instance().log(kLogError, "Failed to launch gdsubprocess.");
    else
      HoneyLogger::Instance().log(kLogInfo, "Launch gdsubprocess.");
  } catch (...) {
  }
}

void HoneyTearDown() {
  try {
    auto& cache = device::SensorCache::Instance();
    {
      std::lock_guard guard(cache.mutex());
      cache.clear();
    }
    if (SupportsSubprocess(LoadDeviceIDs()) && GDQuitSubprocess() >= 0)
      HoneyLogger::Instance().log(kLogInfo, "Quit gdsubprocess.");
  } catch (...) {
  }
}

}  // namespace brioche
