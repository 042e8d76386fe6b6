// Owning wrappers over libpanelcal2 calibrators, the delegate interface that
// receives their callbacks, and a delegate that shows patches on the monitor
// itself. Everything runs on the calibrating thread; nothing here locks.
#pragma once

#include <cstdint>
#include <vector>

#include "panelcal2/libpanelcal2.h"

namespace brioche {

class MCHCalibratorDelegate {
 public:
  virtual ~MCHCalibratorDelegate() = default;
  virtual int32_t showColorPatch(char const* serial, char const* product, void* sensor, colour patch) = 0;
  virtual int32_t hideColorPatch(char const* serial, char const* product, void* sensor) = 0;
  virtual int32_t measure(void* sensor, colour patch, colour* measured) = 0;
  virtual MmBool onProgress(MCProgress, colour const*, colour const*) { return 1; }
  virtual bool customCheckPrecisionEnabled() const { return false; }
  virtual int32_t checkBrightnessPrecision(double, double) { return 0; }
  virtual int32_t checkWhitePrecision(colour, colour) { return 0; }
  virtual int32_t checkBlackLevelPrecision(double, double) { return 0; }
  virtual int32_t checkBlackBalancePrecision(colour, colour) { return 0; }
  virtual int32_t checkGamutPrecision(uint32_t, colour, colour) { return 0; }
  virtual int32_t checkGrayPrecision(uint32_t, colour, colour) { return 0; }
  virtual int32_t setCorrelationData(void*, MmBool, colour const*) { return static_cast<int32_t>(0x80000009u); }
};

class MCHCalibratorBase {
 public:
  MCHCalibratorBase(MCHCalibratorBase const&) = delete;
  MCHCalibratorBase& operator=(MCHCalibratorBase const&) = delete;
  virtual ~MCHCalibratorBase();

  // Registers the trampolines with `delegate` as user pointer; null clears
  // every registration. The precision callbacks are registered only when the
  // delegate asks for them, so libpanelcal2 keeps its own checks otherwise.
  void setDelegate(MCHCalibratorDelegate* delegate);
  MCHCalibratorDelegate* delegate() const { return delegate_; }
  MCCalibratorHandle handle() const { return handle_; }

 protected:
  explicit MCHCalibratorBase(MCCalibratorHandle handle) : handle_(handle) {}

 private:
  MCCalibratorHandle handle_;
  MCHCalibratorDelegate* delegate_ = nullptr;
};

class MCHCalibrator final : public MCHCalibratorBase {
 public:
  MCHCalibrator(char const* serial, char const* product, void* sensor, unsigned int flags);
  void setTargetGamut(MCGamut const& gamut, bool clipping);
};

class MCHStandardModeCalibrator final : public MCHCalibratorBase {
 public:
  MCHStandardModeCalibrator(char const* serial, char const* product, void* sensor, unsigned int flags);
  // Fills `out` with the candela-map points; `out` is untouched when there are none.
  int32_t getCandelaMapResult(std::vector<MCCandelaMapResult>* out);
};

// Trampolines registered with libpanelcal2; `user` is the delegate.
extern "C" {
int32_t MCHCalibratorDelegateColorPatchCallback(MmBool show, char const* serial, char const* product, void* sensor,
                                                colour const* patch, void* user);
int32_t MCHCalibratorDelegateMeasureCallback(void* sensor, colour patch, colour* out, void* user);
int32_t MCHCalibratorDelegateProgressCallback(MCProgress progress, colour const* patch, colour const* measured,
                                              void* user);
int32_t MCHCalibratorDelegateSetCorrelationDataCallback(void* sensor, MmBool flag, colour const* data, void* user);
int32_t MCHCalibratorDelegateCheckDoublePrecisionCallback(uint32_t kind, double target, double measured, void* user);
int32_t MCHCalibratorDelegateCheckColourPrecisionCallback(uint32_t kind, colour target, colour measured, void* user);
}

// The window of a patch in monitor pixels.
struct PatchWindow {
  uint32_t x, y, width, height;
};

// A window below a built-in sensor at (px, py) on a W x H screen.
PatchWindow BuiltInSensorWindow(uint32_t W, uint32_t H, uint32_t px, uint32_t py);
// A centred square for an external sensor; `displayDevice1` when the monitor
// reports display device 1.
PatchWindow ExternalSensorWindow(uint32_t W, uint32_t H, bool displayDevice1);

// Shows patches on the monitor itself, saving its state before the first one.
class MCHDefaultCalibratorDelegate : public MCHCalibratorDelegate {
 public:
  int32_t showColorPatch(char const* serial, char const* product, void* sensor, colour patch) override;
  int32_t hideColorPatch(char const* serial, char const* product, void* sensor) override;
  int32_t measure(void* sensor, colour patch, colour* measured) override;

  static bool isCalMode(char const* serial, char const* product);
  static PatchWindow getPatchData(char const* serial, char const* product, void* sensor);

 protected:
  bool saved_ = false;
  uint32_t correlationNumber_ = 0;
};

}  // namespace brioche
