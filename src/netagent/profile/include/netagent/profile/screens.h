// The snapshot of the system's screens and the flag that says it changed;
// a change makes the agent rebuild the colour-mode profiles of every
// monitor.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "libdispinfo2.h"
#include "netagent/critical_section.h"
#include "netagent/export.h"

namespace tw::netagent {

struct ScreenInfo {
  MiRect bounds{};
  int32_t colorDepth = 0;
  double refreshRate = 0;
  int32_t rotation = 0;
  MiScale scale{};
  MiSize renderingSize = 0;
  MiSize logicalSize = 0;
  bool primary = false;
  bool mirroring = false;
  bool supportsProfile = false;
  bool supportsGraphicsCardGamma = false;
  MiScale pixelRatio{};
  MiEdid edid = nullptr;  // the library's; not compared
  bool makersMonitor = false;
  std::string manufacturer;
  std::string productName;
  std::string serialNumber;
  MiSize preferredResolution = 0;
  PrimaryColours chromaticity{};
  int32_t manufactureDate[3] = {0, 0, 0};

  static ScreenInfo of(MiScreen screen);
  bool operator==(ScreenInfo const& other) const;
};

class ScreenRegistry {
public:
  ScreenRegistry();
  ~ScreenRegistry();
  CriticalSectionImpl& lock() { return *lock_; }
  // Under the lock, for the profile pass.
  std::vector<ScreenInfo> const& screens() const { return screens_; }

  void update();
  void release();
  bool updated() const { return updated_.load(); }
  void resetUpdated() { updated_.store(false); }

private:
  std::unique_ptr<CriticalSectionImpl> lock_;
  std::atomic<bool> updated_{false};
  std::vector<ScreenInfo> screens_;
};

ScreenRegistry& GetScreenRegistry();

}  // namespace tw::netagent

extern "C" {
TW_NETAGENT_API void UpdateScreens();
TW_NETAGENT_API void ReleaseScreens();
TW_NETAGENT_API bool GetScreenUpdatedFlag();
TW_NETAGENT_API void ResetScreenUpdatedFlag();
}
