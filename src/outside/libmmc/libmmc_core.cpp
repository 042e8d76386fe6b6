// The colour-setting share of libmmc over the simulated world (choices in
// include/libmmc_core.h). Same entry discipline as libmmc.cpp.
#include "libmmc_core.h"

#include "mmc_entry.h"

extern "C" {

MmError MmCtrlEnumSupportedFlavor(char const* serial, char const* product, uint32_t mode, uint32_t position,
                                  uint32_t* flavor) {
  MMC_ENTER(MmError, serial, product, mode, position, flavor);
  MMC_MONITOR();
  // Without colour modes there is nothing to list, so this answer comes before the range check on
  // mode.
  if (!w.supported(*m, "Mode")) return TWS_E_UNSUPPORTED;
  if (mode >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  Values flavors;
  // A list stored for the mode replaces the default one entirely; it is not merged with it, so
  // flavour 5 appears only if listed.
  if (Values* listed = w.setting(*m, "supportedFlavors", int(mode))) {
    flavors = *listed;
  } else {
    flavors = {1, 2};
    if (w.supported(*m, "SyncSignalEnable")) flavors.push_back(5);
  }
  // Callers count position up from 0 until this answer. It comes before the null check, so the end
  // is reported even without a buffer.
  if (position >= flavors.size()) return TWS_E_NO_MORE_DATA;
  if (!flavor) return TWS_E_INVALID_BUFFER;
  *flavor = uint32_t(flavors[position]);
  return TWS_OK;
}

MmError MmCtrlSetXYZFormat(char const* serial, char const* product, int32_t format) {
  MMC_ENTER(MmError, serial, product, format);
  MMC_MONITOR();
  if (!w.supported(*m, "XYZFormat")) return TWS_E_UNSUPPORTED;
  w.setSetting(*m, "xyzFormat", Values{double(format)});
  return TWS_OK;
}

}  // extern "C"
