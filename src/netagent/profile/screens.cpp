// Screen snapshots through libdispinfo2.
#include "netagent/profile/screens.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "bridge/sleep.h"
#include "libdispinfo2_helpers.h"

namespace tw::netagent {

namespace {

// A std::string must not be built from a null pointer, so a missing text becomes an empty one.
std::string text(char const* value) { return value ? value : ""; }

// MiSize packs the width into the low and the height into the high 32 bits: 3840 by 2160 is 2160 *
// 2^32 + 3840.
int32_t width(MiSize size) { return int32_t(uint32_t(size & 0xFFFFFFFFu)); }
int32_t height(MiSize size) { return int32_t(uint32_t(size >> 32)); }

// Compares only x and y. The tolerance is about 2.2e-16, enough for rounding in the last digits
// but not for a real change; a NaN is equal to nothing.
bool closeEnough(colour const& a, colour const& b) {
  double const e = std::numeric_limits<double>::epsilon();
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e;
}

}  // namespace

ScreenInfo ScreenInfo::of(MiScreen s) {
  ScreenInfo info;
  info.bounds = MiGetScreenBounds(s);
  info.colorDepth = MiGetScreenColorDepth(s);
  info.refreshRate = MiGetScreenRefreshRate(s);
  info.rotation = MiGetScreenRotation(s);
  info.scale = MiGetScreenScale(s);
  info.renderingSize = MiGetScreenRenderingSize(s);
  // Divides the rendering size by the scale and rounds to the nearest pixel: 2560 at 1.75 is
  // 1462.86, plus 0.5 cut to 1463. A scale below 1, zero included, counts as 1, so there is no
  // division by zero.
  info.logicalSize = MiSizeMake(int32_t(width(info.renderingSize) / std::max(1.0, info.scale.x) + 0.5),
                                int32_t(height(info.renderingSize) / std::max(1.0, info.scale.y) + 0.5));
  info.primary = MiIsScreenPrimary(s) != 0;
  info.mirroring = MiIsScreenMirroring(s) != 0;
  info.supportsProfile = MiSupportsScreenProfile(s) != 0;
  info.supportsGraphicsCardGamma = MiSupportsScreenGraphicsCardGamma(s) != 0;
  info.pixelRatio = MiGetScreenPixelRatio(s);
  info.edid = MiGetScreenEdid(s);
  info.preferredResolution = MiSizeZero();
  if (info.edid) {
    info.makersMonitor = MiIsEdidMireloMonitor(info.edid) != 0;
    info.manufacturer = text(MiGetEdidManufacturer(info.edid));
    info.productName = text(MiGetEdidProductName(info.edid));
    info.serialNumber = text(MiGetEdidSerialNumber(info.edid));
    info.preferredResolution = MiGetEdidPreferredResolution(info.edid);
    MiGetEdidChromaticity(info.edid, &info.chromaticity);
    MiManufactureYear const year = MiGetEdidManufactureYear(info.edid);
    // Other kinds leave the date at its three zeros.
    if (year.kind == 1 || year.kind == 2) {
      info.manufactureDate[0] = year.kind;
      info.manufactureDate[1] = year.year;
      info.manufactureDate[2] = year.week;
    }
  }
  return info;
}

// A field added to ScreenInfo must be added here too, or update will not notice when it changes.
bool ScreenInfo::operator==(ScreenInfo const& o) const {
  return MiRectEqual(bounds, o.bounds) && colorDepth == o.colorDepth && refreshRate == o.refreshRate &&
         rotation == o.rotation && MiScaleEqual(scale, o.scale) && MiSizeEqual(renderingSize, o.renderingSize) &&
         MiSizeEqual(logicalSize, o.logicalSize) && primary == o.primary && mirroring == o.mirroring &&
         supportsProfile == o.supportsProfile && supportsGraphicsCardGamma == o.supportsGraphicsCardGamma &&
         MiScaleEqual(pixelRatio, o.pixelRatio) && makersMonitor == o.makersMonitor &&
         manufacturer == o.manufacturer && productName == o.productName && serialNumber == o.serialNumber &&
         MiSizeEqual(preferredResolution, o.preferredResolution) &&
         closeEnough(chromaticity.red, o.chromaticity.red) && closeEnough(chromaticity.green, o.chromaticity.green) &&
         closeEnough(chromaticity.blue, o.chromaticity.blue) &&
         closeEnough(chromaticity.white, o.chromaticity.white) &&
         std::equal(manufactureDate, manufactureDate + 3, o.manufactureDate);
}

ScreenRegistry::ScreenRegistry() : lock_(std::make_unique<CriticalSectionImplStd>()) {}

ScreenRegistry::~ScreenRegistry() {
  CriticalSectionHold hold(*lock_);
  if (MiSupportsScreen()) {
    MiReleaseScreens();
    updated_.store(true);
  }
}

// Holds the lock for the whole search, including up to four waits of 500 ms before scaling, so a
// reader of screens() under the lock sees either the old or the new list. It only raises the flag;
// clearing it is left to resetUpdated.
void ScreenRegistry::update() {
  CriticalSectionHold hold(*lock_);
  if (!MiSupportsScreen()) return;
  // The library's search answers nothing; a search that found no screen is
  // tried again, five searches in all.
  MiFindScreens();
  for (int retry = 0; retry < 4 && MiGetScreenCount() == 0; ++retry) {
    brioche::scaledSleep(std::chrono::milliseconds(500));
    MiFindScreens();
  }
  std::vector<ScreenInfo> next;
  for (int32_t i = 0, n = MiGetScreenCount(); i < n; ++i)
    if (MiScreen s = MiGetScreenAtIndex(i)) next.push_back(ScreenInfo::of(s));
  // The order counts: the same screens at other indexes are a change.
  if (next == screens_) return;
  // Code that sees the flag and then takes the lock waits until the new list is in place.
  updated_.store(true);
  screens_ = std::move(next);
}

// Raises the flag without comparing anything, unlike update, and leaves the snapshot as it is.
void ScreenRegistry::release() {
  CriticalSectionHold hold(*lock_);
  if (!MiSupportsScreen()) return;
  MiReleaseScreens();
  updated_.store(true);
}

// Never destroyed: at process exit the screen library's own state may be
// gone before ours, and releasing screens through it then reads freed memory.
ScreenRegistry& GetScreenRegistry() {
  // A local static is initialised once even when several threads make the first call together.
  static ScreenRegistry* const registry = new ScreenRegistry;
  return *registry;
}

}  // namespace tw::netagent

void UpdateScreens() { tw::netagent::GetScreenRegistry().update(); }
void ReleaseScreens() { tw::netagent::GetScreenRegistry().release(); }
// Reads the atomic without the lock, so polling does not wait for a search in progress.
bool GetScreenUpdatedFlag() { return tw::netagent::GetScreenRegistry().updated(); }
void ResetScreenUpdatedFlag() { tw::netagent::GetScreenRegistry().resetUpdated(); }
