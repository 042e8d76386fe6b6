// Sub-monitoring between server cycles: profiles for newly seen monitors
// (all of them after a screen change), colour-mode changes, whether the
// profile in use is the current mode's, and whether the input signal suits
// the current mode.
#include <Poco/Exception.h>

#include <algorithm>
#include <stdexcept>

#include "libmmc.h"
#include "libmmc_core2.h"
#include "libmmc_input.h"
#include "netagent/detail_config.h"
#include "netagent/device/color_mode_profiles.h"
#include "netagent/device/conversions.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/notifications.h"
#include "netagent/profile/screens.h"
#include "netagent/tasks.h"
#include "netagent/device/caldata_blocks.h"
#include "productcommon/twcommon.h"

namespace tw::netagent::task {
namespace {

// Each check walks the connected monitors, creates a control for the monitor it looks at, and
// turns what it reads into profiles, log lines or notifications. Two passes remember earlier ones:
// profile creation through knownMonitors and the registry's updated flag, mode watching through
// lastColorModes. The profile and signal checks keep nothing and post their verdict afresh on each
// pass. What a mode expects comes from the stored monitor document, which ReadMonitorInfo
// supplies, and the curve kind in its entry decides which colour depth and EOTF suit it.
std::string Monitor(std::string const& product, std::string const& serial) { return product + "(" + serial + ")"; }

// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 names, pass
// through unchanged. checkProfiles uses it to compare paths without regard to case.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Empty text, text that is not XML and a document without a root all give false, and info is not
// touched before a root has been found.
bool ParseMonitorInfo(std::string const& text, std::string const& product, tw::MonitorInfo& info) {
  if (text.empty()) return false;
  tw::XMLDocument document;
  if (!document.parse(text)) return false;
  tw::XMLElement const root = document.rootElement();
  if (!root) return false;
  // This flag follows from the product, not from the text, so it is set here by the caller of
  // fromXML.
  info.writeHlgSystemGamma = device::IsMonitorInfoFlagModel(product);
  return info.fromXML(root);
}

}  // namespace

// For the two named modes the curve counts only when its type is "Fixed"; otherwise the result is
// empty, which the matching rules below treat as neither PQ nor HLG. Other modes are judged by the
// red channel of their target alone: an entry "CAL1" with a fixed "PQ" and a red "HLG" gives
// "HLG".
std::string ColorModeCurveKind(tw::ColorModeSettingsObject const& entry) {
  if (entry.name.value == "Standard" || entry.name.value == "SyncSignal") {
    auto const& gamma = entry.parameterSetting.value.gamma;
    return gamma.type == "Fixed" ? gamma.fixed : std::string();
  }
  return entry.targetSetting.value.gamma.red.type;
}

// Only PQ and HLG put a demand on the depth, and only 6 and 8 bits fail it. PQ at 8 is a mismatch,
// PQ at 10 matches, and so does "2.2" at 8.
bool IsColorDepthMatched(tw::ColorModeSettingsObject const& entry, uint32_t colorDepth) {
  std::string const kind = ColorModeCurveKind(entry);
  return !((kind == "PQ" || kind == "HLG") && (colorDepth == 6 || colorDepth == 8));
}

// An eotf of -1 matches any mode. Otherwise 2 belongs to PQ and 3 to HLG, in both directions: an
// HLG mode refuses 2, and a "2.2" mode refuses 2 and 3 but takes 0.
bool IsEotfMatched(tw::ColorModeSettingsObject const& entry, int32_t eotf) {
  if (eotf == -1) return true;
  std::string const kind = ColorModeCurveKind(entry);
  if (kind == "HLG") return eotf == 3;
  if (kind == "PQ") return eotf == 2;
  return eotf != 2 && eotf != 3;
}

// Tries the cache, then the text stored in the monitor, then falls back to a default document. A
// failed read is therefore not reported to the caller, who has to look at the present flags before
// using a setting. Only a null control is refused outright.
tw::MonitorInfo ReadMonitorInfo(device::MonitorControl* control) {
  if (!control) throw Poco::NullPointerException("monitor control");
  tw::MonitorInfo info;
  if (device::MonitorInfoCache::instance().find(control->serial(), control->product(), info)) return info;
  std::string text;
  // Parsed into an object of its own, so that a document failing halfway is dropped instead of
  // being returned partly filled.
  tw::MonitorInfo read;
  if (IsMmSuccess(control->loadMonitorInfoModeData(text)) && ParseMonitorInfo(text, control->product(), read))
    return read;
  return tw::MonitorInfo();
}

void SubPollingTask::createProfilesForNewMonitors() {
  auto& log = GetLogStream();
  ScreenRegistry& screens = GetScreenRegistry();
  // Held to the end of the pass, so that reading the updated flag, making the profiles and
  // clearing the flag form one step for other users of this lock.
  CriticalSectionHold hold(screens.lock());
  bool const forced = screens.updated();
  // The list is rebuilt from the monitors connected now. One that was unplugged drops out and
  // counts as new when it comes back.
  std::vector<MonitorKey> seen;
  for (auto const& key : device::GetConnectedMonitors(false)) {
    auto const& [serial, product] = key;
    bool const known = std::find(knownMonitors.begin(), knownMonitors.end(), key) != knownMonitors.end();
    if (!known || forced) {
      ShortMonitorLock lock(serial, product);
      if (lock.tryLock()) {
        if (device::MonitorControlPtr control = device::CreateMonitorControl(serial, product)) {
          bool cleaning = false;
          // A failed query counts as not cleaning. When cleaning does run, the continue below
          // bypasses push_back, so even a known monitor in a forced pass is left off the list and
          // tried again.
          if (IsMmSuccess(control->isPixelCleaningRunning(cleaning)) && cleaning) {
            log.information() << "<Profile> " << Monitor(product, serial)
                              << " Skip create profiles: Pixel Cleaning is running." << std::endl;
            continue;  // new again on the next tick
          }
          std::string text;
          tw::MonitorInfo info;
          // Read from the monitor directly and not through ReadMonitorInfo, whose default document
          // would hide a failed read. Here a failure means no profiles and no log line.
          if (IsMmSuccess(control->loadMonitorInfoModeData(text)) && ParseMonitorInfo(text, product, info)) {
            log.information() << "<Profile> " << Monitor(product, serial) << " Create profiles." << std::endl;
            try {
              device::CreateColorModeProfiles(serial, product,
                                              info.monitorConfiguration.value.colorModeSettings.value,
                                              info.calibrationModeResult.value);
            } catch (std::exception const&) {
              // Monitor errors and file-system errors alike (an uncreatable
              // profile folder): the monitor waits for the next change.
              log.error() << "<Profile> " << Monitor(product, serial) << " Failed to create profiles." << std::endl;
            }
          }
        }
      }
    }
    // Reached whether or not profiles were made; the cleaning case is the one that skips it. A
    // monitor with nothing stored is thus known too, and is not asked again until it reconnects or
    // the screens change.
    seen.push_back(key);
  }
  // The list and the flag change only after the whole loop. An exception escaping from it leaves
  // both as they were, and the next pass starts over.
  knownMonitors = std::move(seen);
  screens.resetUpdated();
}

// The first sighting of a monitor only records its mode, since there is nothing to compare with. A
// failed read keeps the old index, so a change made meanwhile is reported by the next read that
// succeeds.
void SubPollingTask::checkColorModes() {
  for (auto const& key : device::GetConnectedMonitors(false)) {
    auto const& [serial, product] = key;
    device::MonitorControlPtr control = device::CreateMonitorControl(serial, product);
    if (!control) continue;
    int32_t index = 0;
    if (!IsMmSuccess(control->getColorMode(index))) continue;
    auto it = lastColorModes.find(key);
    if (it != lastColorModes.end() && it->second != index) {
      GetLogStream().information() << "<Monitor> " << FormatColorModeChangeMessage(product, serial, it->second, index)
                                   << std::endl;
      onColorModeChanged(serial, product, index, control);
    }
    // Stored after the handler returns: if the handler throws, the old index stays and the change
    // is found again.
    lastColorModes[key] = index;
  }
}

// Makes and applies the profile of the new mode where the stored document allows it. Each
// condition that fails merely skips the profile part; the mode notification at the end is posted
// all the same, and after the one about the profile.
void SubPollingTask::onColorModeChanged(std::string const& serial, std::string const& product, int32_t index,
                                        device::MonitorControlPtr control) {
  int32_t current = 0;
  std::string name;
  if (control && IsMmSuccess(control->getColorMode(current)) &&
      IsMmSuccess(control->getColorModeName(name, uint32_t(current)))) {
    std::string const expected = device::GetProfileName(serial, product, name);
    if (!expected.empty()) {
      tw::MonitorInfo const info = ReadMonitorInfo(control.get());
      auto const& settings = info.monitorConfiguration.value.colorModeSettings;
      if (settings.present) {
        try {
          auto const& entries = settings.value.entries;
          // Searched by the entry's own index field, so the list may have gaps: with entries for
          // modes 0 and 2, mode 2 is found in second place.
          auto const it = std::find_if(entries.begin(), entries.end(), [&](tw::ColorModeSettingsObject const& e) {
            return e.index.present && int32_t(e.index.value) == index;
          });
          // The empty out_of_range handler below ends this quietly, so a mode unknown to the
          // document gets no profile and no log line.
          if (it == entries.end()) throw std::out_of_range("Not found ColorModeSettingObject at specified mode.");
          tw::ProfileData data;
          std::string path;
          // Without a policy the path stays empty, and that alone stops the creation below.
          if (it->profilePolicy.present) {
            data = device::GetColorModeProfileData(control, uint32_t(index), info.calibrationModeResult.value);
            path = device::ProfilePath(expected);
          }
          // The profile is applied only once its file has been made. The result of applying it
          // travels in the notification unjudged, so listeners hear of failures too.
          if (!path.empty() && device::CreateColorModeProfile(control, *it, data, path)) {
            int const result = device::ApplyCurrentColorModeProfile(serial, product);
            PostNotification(new ApplicationChangeProfileNotification(serial, product, path, result));
          }
        } catch (std::out_of_range const&) {
        } catch (std::runtime_error const&) {
        } catch (std::exception const&) {
          GetLogStream().error() << "<Profile> " << Monitor(product, serial) << " Failed to create profiles."
                                 << std::endl;
        }
      }
    }
  }
  PostNotification(new MonitorColorModeChangeNotification(serial, product, index));
}

// Compares the path of the profile in use with the path the current mode's profile would have. A
// monitor whose mode or mode name cannot be read gets no notification in this pass.
void SubPollingTask::checkProfiles() {
  for (auto const& [serial, product] : device::GetConnectedMonitors(false)) {
    device::MonitorControlPtr control = device::CreateMonitorControl(serial, product);
    if (!control) continue;
    int32_t index = 0;
    std::string name;
    if (!IsMmSuccess(control->getColorMode(index)) || !IsMmSuccess(control->getColorModeName(name, uint32_t(index))) ||
        name.empty())
      continue;
    std::string const current = device::GetCurrentProfilePath(serial, product);
    std::string const expected = device::GetProfileName(serial, product, name);
    std::string full;
    try {
      if (!expected.empty()) full = device::ProfilePath(expected);
    } catch (std::exception const&) {
      // No profile folder: the profile in use cannot be the expected one.
    }
    // Both paths must be non-empty; otherwise a monitor without a profile and a mode without an
    // expected one would compare equal and pass as a match.
    bool const matches = !current.empty() && !full.empty() && Lower(current) == Lower(full);
    PostNotification(new ProfileMatchingNotification(serial, product, matches));
  }
}

// The three flags start as true, so a monitor that cannot be judged is reported as matching. The
// notification goes out for each listed monitor.
void SubPollingTask::checkSignals() {
  for (auto const& [serial, product] : device::GetConnectedMonitors(false)) {
    bool range = true, depth = true, eotf = true;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    MmCtrlSignalInfoFrame frame{};
    uint32_t extension = 0;
    // The order matters: each value is read only after the monitor has said it supports it, and
    // the first refusal ends the chain. The two Get calls signal success with 0.
    if (MmCtrlGetInputPortCount(s, p) == 1 && MmCtrlSupportedSignalInfoFrame(s, p) &&
        MmCtrlGetSignalInfoFrame(s, p, &frame) == 0 && MmCtrlSupportedRangeExtension(s, p) &&
        MmCtrlGetRangeExtension(s, p, &extension) == 0) {
      if (device::MonitorControlPtr control = device::CreateMonitorControl(serial, product)) {
        tw::MonitorInfo const info = ReadMonitorInfo(control.get());
        auto const& configuration = info.monitorConfiguration.value;
        int32_t index = 0;
        // The mode number serves as a position in entries here, hence the check against both ends.
        // A default document has no settings and stops at the first test.
        if (configuration.colorModeSettings.present &&
            IsMmSuccess(device::GetCurrentColorMode(serial, product, index)) && index >= 0 &&
            size_t(index) < configuration.colorModeSettings.value.entries.size()) {
          auto const& entry = configuration.colorModeSettings.value.entries[size_t(index)];
          // Extension 1 refuses an inputRange of 1, extension 2 refuses 0, and any other extension
          // value accepts both.
          if (extension == 1) range = frame.inputRange != 1;
          else if (extension == 2) range = frame.inputRange != 0;
          depth = IsColorDepthMatched(entry, frame.colorDepth);
          eotf = IsEotfMatched(entry, int32_t(frame.eotf));
        }
      }
    }
    PostNotification(new SignalMatchingNotification(serial, product, range, depth, eotf));
  }
}

}  // namespace tw::netagent::task
