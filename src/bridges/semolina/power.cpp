/*
 * Switches the display's power saving off on POST and puts it back on DELETE, holding the saved
 * settings in one process-wide slot behind a mutex. POST fills the slot only while it is empty,
 * and RestoreHeldState empties it, for DELETE and for teardown alike. The plain disable and
 * restore functions bypass the slot, so their caller keeps the record.
 */
#include "power.h"

#include <mutex>

namespace brioche::power {
namespace {

struct Slot {
  std::mutex mutex;
  detail::PowerManagementSettings* record = nullptr;
};

Slot& slot() {
  static Slot s;
  return s;
}

}  // namespace

int32_t ResetSystemIdleTimer() { return system::ResetIdleTimer() ? 1 : 0; }

detail::PowerManagementSettings* DisablePowerManagementSettings() {
  return detail::DisablePowerManagement(detail::ExistsDconf());
}

void RestorePowerManagementSettings(detail::PowerManagementSettings* record) { detail::RestorePowerManagement(record); }

void RestoreHeldState() {
  detail::PowerManagementSettings* held = nullptr;
  {
    std::lock_guard g(slot().mutex);
    // Taken out under the lock and restored after it, so two callers at once cannot both restore
    // the same record. With an empty slot, null is passed on.
    std::swap(held, slot().record);
  }
  RestorePowerManagementSettings(held);
}

}  // namespace brioche::power

namespace brioche::bridge {

BridgeResult PowerManagementSettings::Post(BridgeData const&) {
  uri += "PowerManagementSettings";
  // A second POST keeps the first record, so that DELETE still brings back
  // the settings from before the first (the second would save "off").
  std::lock_guard g(power::slot().mutex);
  if (!power::slot().record) power::slot().record = power::DisablePowerManagementSettings();
  // Runs on a repeated POST too, even when the slot is already filled. Its result is ignored, so a
  // failed reset still answers OK.
  power::ResetSystemIdleTimer();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult PowerManagementSettings::Put(BridgeData const&) {
  uri += "PowerManagementSettings";
  power::ResetSystemIdleTimer();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult PowerManagementSettings::Delete(BridgeData const&) {
  uri += "PowerManagementSettings";
  power::RestoreHeldState();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SystemScreenSaver::Get(BridgeData const&) {
  uri += "System/ScreenSaver";
  pocketjson::Value v;
  v["isRunning"] = system::IsScreenSaverRunning();
  return BridgeResultOK(v);
}

BridgeResult SystemScreenSaver::Delete(BridgeData const&) {
  uri += "System/ScreenSaver";
  system::CancelScreenSaver();
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
