// One ICC profile per colour mode, the current mode's profile applied and
// read back, and the clean-up of the monitor's other profile files.
#include "netagent/device/color_mode_profiles.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Path.h>
#include <Poco/String.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "bridge/sleep.h"
#include "libdispinfo2.h"
#include "libmmc.h"
#include "libmmc_colour_mode.h"
#include "monitorinfo/xml.h"
#include "netagent/agent_files.h"
#include "netagent/detail_config.h"
#include "netagent/device/conversions.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/profile/sync_signal_data.h"
#include "productcommon/twcommon.h"
#include "sightsys/sightsys.h"

namespace tw::netagent::device {

namespace {

// The configured profile directory wins; an empty setting falls back to the default directory.
// ProfilePath and the clean-up both come through here, so they work on the same folder.
std::string folder() {
  std::string const& dir = DetailConfig::instance().ProfileDirectory.value;
  return dir.empty() ? GetDefaultProfileDirectory() : dir;
}

// Accepts a name only if it is a single path component. Empty names, the two dot names, either
// slash and control bytes below 0x20 are refused. The loop variable is unsigned so that bytes from
// 0x80 up, as in UTF-8 text, are not read as negative numbers and refused too.
bool singleFileName(std::string const& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20) return false;
  return true;
}

template <class Object>
std::string xmlOf(Object const& object) {
  tw::XMLDocument doc;
  object.toXML(doc);
  return doc.toString(true);
}

// The product is tested first, so other models are not queried. Depth starts at -1, and both a
// successful call and a value of 10 are needed; a failed query therefore counts as not ten-bit.
bool tenBit(std::string const& serial, std::string const& product) {
  if (!IsModeDataModel(product)) return false;
  MmCtrlBitDepth depth = MmCtrlBitDepth(-1);
  return IsMmSuccess(MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth)) && depth == 10;
}

std::string fileName(std::string const& path) { return Poco::Path(path).getFileName(); }

}  // namespace

// Gives the absolute path of a profile file in the profile folder, or an empty string when the
// name is refused, which callers must test for. Creating the folder is a side effect, and Poco
// throws if that fails.
std::string ProfilePath(std::string const& name) {
  if (!singleFileName(name)) return {};
  Poco::File(folder()).createDirectories();
  Poco::Path path(Poco::Path(folder()).makeDirectory().makeAbsolute());
  path.setFileName(name);
  return path.toString();
}

namespace {

// The library's two calls: the size, then the text into a zero-filled
// buffer; one byte more than asked, so a size without the terminator fits.
template <class Call>
std::string twoCalls(Call call) {
  uint32_t size = 0;
  if (!call(nullptr, &size) || !size) return {};
  std::string buffer(++size, '\0');
  if (!call(buffer.data(), &size)) return {};
  // Going through c_str() ends the string at the first zero byte. Returning the buffer itself
  // would leave trailing zeros in the text, and the path comparison in ApplyProfileToMonitor would
  // then fail for equal paths.
  return buffer.c_str();
}

}  // namespace

std::string GetCurrentColorModeProfileName(std::string const& serial, std::string const& product) {
  return twoCalls([&](char* buffer, uint32_t* size) {
    // This call takes the product before the serial, the reverse of GetCurrentICCProfileByMonitor
    // below. Both are plain strings, so a swap would still compile.
    return tw::profile::GetCurrentColorModeProfileNameString(product.c_str(), serial.c_str(), buffer, size);
  });
}

std::string GetCurrentProfilePath(std::string const& serial, std::string const& product) {
  return twoCalls([&](char* buffer, uint32_t* size) {
    return tw::profile::GetCurrentICCProfileByMonitor(serial.c_str(), product.c_str(), buffer, size);
  });
}

// Takes the first result with this index that also carries profile data. For a SyncSignal mode the
// data is read through the handle and only the description comes from the stored result. When
// nothing matches it throws out_of_range, which CreateColorModeProfiles takes as a reason to skip
// the mode.
tw::ProfileData GetColorModeProfileData(MonitorControlPtr const& handle, uint32_t index,
                                        tw::CalibrationModeResult const& results) {
  for (tw::CalibrationModeResultObject const& entry : results.entries) {
    if (!entry.index.present || entry.index.value != index || !entry.profileData.present) continue;
    if (entry.type.value != "SyncSignal") return entry.profileData.value;
    tw::ProfileData data = ReadSyncSignalProfileData(handle);
    data.description.set(entry.profileData.value.description.value);
    return data;
  }
  throw std::out_of_range("Not found ProfileData at specified mode.");
}

// Entry and data are taken by value because the flag is written into them; the caller's settings
// stay as they were. Returns true only when the library reports 0, and the caller uses that to
// decide whether the file is kept.
bool CreateColorModeProfile(MonitorControlPtr const& handle, tw::ColorModeSettingsObject entry, tw::ProfileData data,
                            std::string const& path) {
  if (!handle) throw Poco::NullPointerException("No monitor-control object.");
  bool const flag = IsMonitorInfoFlagModel(handle->product());
  // The flag has to be in all four objects before any of them is turned into XML, since the
  // library receives only the text.
  entry.parameterSetting.value.writeHlgSystemGamma = flag;
  entry.targetSetting.value.writeHlgSystemGamma = flag;
  entry.profilePolicy.value.writeHlgSystemGamma = flag;
  data.writeHlgSystemGamma = flag;
  int const bits = tenBit(handle->serial(), handle->product()) ? 1 : 0;
  std::string const dataXml = xmlOf(data), policyXml = xmlOf(entry.profilePolicy.value);
  // Calibration modes pass their target setting, all other types their parameter setting; the
  // remaining arguments are the same for both calls.
  IccProfError const result =
      entry.type.value == "Calibration"
          ? tw::profile::CreateICCProfileForCAL(path.c_str(), dataXml.c_str(), policyXml.c_str(),
                                                xmlOf(entry.targetSetting.value).c_str(), bits)
          : tw::profile::CreateICCProfileForSTD(path.c_str(), dataXml.c_str(), policyXml.c_str(),
                                                xmlOf(entry.parameterSetting.value).c_str(), bits);
  if (result == 0) {
    GetLogStream().trace() << "<Profile> Create file : " << path << std::endl;
    GrantEveryoneAccess(path);
    return true;
  }
  GetLogStream().warning() << "<Profile> " << Poco::format("Failed to create profile. <%s>", path) << std::endl;
  return false;
}

// Applies the profile, then reads back which one is in force, because a successful call alone does
// not show that the monitor now uses it. Returns 0 for success and 1 for failure.
int ApplyProfileToMonitor(std::string const& serial, std::string const& product, std::string const& path) {
  char const* s = serial.c_str();
  char const* p = product.c_str();
  if (!tw::profile::ApplyICCProfileByMonitor(s, p, path.c_str())) return 1;
  // On Windows 11 one screen of this monitor with advanced colour enabled is enough to return
  // success at once, without the read-back below.
  if (std::string(SgSysGetOSNameShort() ? SgSysGetOSNameShort() : "") == "Windows 11") {
    for (int32_t i = 0, n = MiGetScreenCountForMonitor(s, p); i < n; ++i)
      if (MiGetWindowsScreenAdvancedColorEnabled(MiGetScreenForMonitorAtIndex(s, p, i))) return 0;
  }
  brioche::scaledSleep(std::chrono::milliseconds(1000));
  std::string current = GetCurrentProfilePath(serial, product);
  // An empty path means the read-back gave nothing yet. The counter takes the values 1000, 1500,
  // 2000, 2500 and 3000, so there are at most five more reads, and the nominal wait is 1000 + 5 *
  // 500 = 3500 ms before giving up.
  for (int waited = 1000; current.empty() && waited <= 3000; waited += 500) {
    GetLogStream().debug() << Poco::format("<Profile> %s(%s) Failed to get applied profile path. Retry now.", product,
                                           serial)
                           << std::endl;
    brioche::scaledSleep(std::chrono::milliseconds(500));
    current = GetCurrentProfilePath(serial, product);
  }
  if (current.empty()) return 1;
  if (current == path) return 0;
  // Another profile is in force, so ours is applied once more. There is no second read-back: this
  // call's own result decides the return value.
  int const applied = tw::profile::ApplyICCProfileByMonitor(s, p, path.c_str());
  GetLogStream().debug() << Poco::format("<Profile> %s(%s) Retry to apply profile because another profile is applied",
                                         product, serial)
                         << " (apply:" << path << ", current:" << current << ")" << std::endl;
  return applied ? 0 : 1;
}

// Returns 0 when the profile was applied, 2 when the mode's name gives no usable file name or the
// file does not exist, and 1 for other failures. Poco exceptions inside the try block end up as 1.
int ApplyCurrentColorModeProfile(std::string const& serial, std::string const& product) {
  MonitorControlPtr const control = CreateMonitorControl(serial, product);
  if (!control) return 1;
  int32_t mode = 0;
  std::string name;
  if (!IsMmSuccess(control->getColorMode(mode)) || !IsMmSuccess(control->getColorModeName(name, uint32_t(mode))))
    return 1;
  std::string const profileName = GetProfileName(serial, product, name);
  std::string const path = ProfilePath(profileName);
  if (path.empty()) {
    GetLogStream().warning() << Poco::format("<Profile> %s(%s) The current mode's name gives no profile file name.",
                                             product, serial)
                             << std::endl;
    return 2;
  }
  int r = 1;
  try {
    if (!Poco::File(path).exists()) {
      GetLogStream().debug() << Poco::format("<Profile> %s(%s) No profile", product, serial) << std::endl;
      return 2;
    }
    r = ApplyProfileToMonitor(serial, product, path);
    // The current-mode copy is refreshed whatever ApplyProfileToMonitor returned. An existing copy
    // is made writeable first, since a read-only file could not be overwritten.
    std::string const copy = ProfilePath(GetCurrentColorModeProfileName(serial, product));
    if (!copy.empty()) {
      Poco::File copyFile(copy);
      if (copyFile.exists()) copyFile.setWriteable(true);
      // The description is the file name without its extension plus a suffix: "A_TW_sRGB.icc"
      // becomes "A_TW_sRGB_Current". The length test keeps size() - 4 from wrapping on short
      // names.
      std::string description = fileName(path);
      if (description.size() >= 4 && description.compare(description.size() - 4, 4, ".icc") == 0)
        description.resize(description.size() - 4);
      description += "_Current";
      tw::profile::CopyICCProfile(path.c_str(), copy.c_str(), description.c_str());
      GrantEveryoneAccess(copy);
    }
  } catch (std::exception const&) {
    r = 1;
  }
  if (r == 0) {
    GetLogStream().information() << Poco::format("<Profile> %s(%s) Apply: %s", product, serial, path) << std::endl;
    return 0;
  }
  GetLogStream().error() << Poco::format("<Profile> %s(%s) Failed to apply profile", product, serial)
                         << " (err:" << r << ") " << path << std::endl;
  return 1;
}

// Deletes this monitor's profile files that are not in keep. The keep list must hold full paths in
// the form ProfilePath gives, because whole paths are compared.
void RemoveStaleColorModeProfiles(std::string const& serial, std::string const& product,
                                  std::vector<std::string> const& keep) {
  std::string const dir = folder();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  // For product "P1" and serial "77" the prefix is "P1(77)_TW_". Files of other monitors in the
  // same folder do not match it.
  std::string const prefix = Poco::format("%s(%s)_TW_", product, serial);
  for (auto const& item : std::filesystem::directory_iterator(dir, ec)) {
    if (!item.is_regular_file(ec)) continue;
    // Rebuilding the path through ProfilePath gives it the same absolute form as the entries in
    // keep; the iterator's own path could be spelt differently.
    std::string const path = ProfilePath(item.path().filename().string());
    // Only this monitor's files: their names begin with its prefix.
    if (path.empty() || fileName(path).rfind(prefix, 0) != 0) continue;
    bool kept = false;
    // Case is ignored, as Windows file names are, so a path that differs only in case still
    // protects its file.
    for (std::string const& k : keep) kept |= Poco::icompare(k, path) == 0;
    if (kept) continue;
    // remove() returns false without an error when the file is already gone, so the return value
    // and the error code are both tested.
    if (std::filesystem::remove(item.path(), ec) && !ec)
      GetLogStream().trace() << "<Profile> Remove file : " << path << std::endl;
    else
      GetLogStream().trace() << "<Profile> Fail to remove file : " << path << std::endl;
  }
}

// Writes the profiles, applies the current one and then cleans up, in that order: the clean-up
// deletes what keep does not list, so the list must be complete first. A mode skipped in the loop
// adds nothing to keep, and its earlier file can be removed.
void CreateColorModeProfiles(std::string const& serial, std::string const& product, tw::ColorModeSettings settings,
                             tw::CalibrationModeResult const& results) {
  MonitorControlPtr const control = CreateMonitorControl(serial, product);
  if (!control) return;
  bool running = false;
  // While pixel cleaning runs nothing is created, applied or deleted. A failed query counts as not
  // running.
  if (IsMmSuccess(control->isPixelCleaningRunning(running)) && running) return;
  // The guard lives until the function returns, so it also spans applying the profile and the
  // clean-up, not just the loop.
  std::optional<KeyLockTimerGuard> keyLock;
  if (MmCtrlSupportedSyncSignalEnable(serial.c_str(), product.c_str())) keyLock.emplace(*control);

  std::vector<std::string> keep;
  // Here i is a mode index, not a position in the list. The inner loop looks for the entry
  // carrying that index and takes the first if there are duplicates; an index without an entry is
  // passed over.
  for (uint32_t i = 0; i < settings.entries.size(); ++i) {
    tw::ColorModeSettingsObject const* entry = nullptr;
    for (auto const& e : settings.entries)
      if (e.index.present && e.index.value == i) {
        entry = &e;
        break;
      }
    if (!entry) continue;
    if (!entry->profilePolicy.present) continue;
    if (entry->type.value == "Calibration" && entry->availability.value == 0) continue;
    std::string const name = GetProfileName(serial, product, entry->name.value);
    if (name.empty()) continue;
    // The data of a SyncSignal mode is read from the monitor itself, so a profile is made only
    // while that mode is the selected one.
    if (entry->type.value == "SyncSignal") {
      uint32_t mode = 0;
      TW_MM_CHECK(MmCtrlGetMode(serial.c_str(), product.c_str(), &mode));
      if (mode != i) continue;
      int32_t flavour = 0;
      TW_MM_CHECK(MmCtrlGetFlavor(serial.c_str(), product.c_str(), &flavour));
      if (flavour != 5) continue;
    }
    std::optional<tw::ProfileData> data;
    try {
      data = GetColorModeProfileData(control, i, results);
    } catch (std::out_of_range const&) {
      // out_of_range derives from logic_error, not runtime_error, so it needs a handler of its
      // own. Either way one mode without data does not stop the others.
      continue;
    } catch (std::runtime_error const&) {
      continue;
    }
    std::string const path = ProfilePath(name);
    if (path.empty()) {
      GetLogStream().warning() << Poco::format("<Profile> %s(%s) The mode name \"%s\" gives no profile file name.",
                                               product, serial, entry->name.value)
                               << std::endl;
      continue;
    }
    if (CreateColorModeProfile(control, *entry, *data, path)) keep.push_back(path);
  }
  // The current-mode copy is not one of the files made in the loop, so it is listed here;
  // otherwise the clean-up would delete it if it has the monitor's prefix.
  std::string const copy = GetCurrentColorModeProfileName(serial, product);
  if (!copy.empty()) {
    std::string const path = ProfilePath(copy);
    if (!path.empty()) keep.push_back(path);
  }
  // If the new profile could not be applied, or does not exist, the monitor may still be using an
  // older one. That file is kept so that it is not deleted while in use.
  if (ApplyCurrentColorModeProfile(serial, product) != 0) {
    std::string const current = GetCurrentProfilePath(serial, product);
    if (!current.empty()) keep.push_back(current);
  }
  RemoveStaleColorModeProfiles(serial, product, keep);
}

}  // namespace tw::netagent::device
