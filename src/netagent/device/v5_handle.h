// A fifth-generation object of the monitor library, released exactly once:
// by release() on the normal road, else when the scope ends (a failure on the
// way, whatever exception passes).
#pragma once

#include "libmmc_selfcal_v5.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

class V5Handle {
public:
  enum Kind { Target, Result, ResultSetting };
  // A null handle is reported as "Error: self calibration settings.".
  V5Handle(Kind kind, MmCtrlSelfCalHandle handle, int place) : kind_(kind), handle_(handle) {
    if (!handle_) RaiseMmError(place, kMmFailed, "Error: self calibration settings.");
  }
  ~V5Handle() {
    if (handle_) drop();
  }
  V5Handle(V5Handle const&) = delete;
  V5Handle& operator=(V5Handle const&) = delete;
  MmCtrlSelfCalHandle get() const { return handle_; }
  // Gives the handle back now; a failing release is reported.
  void release() {
    int32_t const r = drop();
    handle_ = nullptr;
    TW_MM_CHECK(r);
  }

private:
  int32_t drop() {
    switch (kind_) {
      case Target: return MmCtrlReleaseSelfCalTargetV5(handle_);
      case Result: return MmCtrlReleaseSelfCalResultV5(handle_);
      default: return MmCtrlReleaseSelfCalResultSettingV5(handle_);
    }
  }
  Kind const kind_;
  MmCtrlSelfCalHandle handle_;
};

}  // namespace tw::netagent::device
