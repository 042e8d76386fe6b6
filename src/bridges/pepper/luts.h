// Colour tables and matrices of one monitor, passed through unchanged:
// 1DLUT (front tables when libmmc has them, else the 8-bit or 10-bit ones),
// LUTA (three 256-entry tables), 3DLUT (data, grid, stored-table choice,
// switch), ColorMatrix (indexed 3 x 3), and the monochrome settings.
#pragma once

#include <libmmc_picture.h>

#include "monitor_bridge_template.h"

namespace brioche {

// 1 red ("r", "red"), 2 green, 3 blue, 4 for any other text.
MmCtrlLUTKind StringToLUTKind(std::string const& colour);
pocketjson::Value ToJson(double const* values, unsigned long count);
// Elements 0 .. count-1 of `array` as doubles; missing ones 0.0.
void ToArray(double* out, unsigned long count, pocketjson::Value const& array);

namespace bridge {

// The deepest front table accepted: 65536 entries per channel. Deeper asks
// are refused before anything is allocated, whatever the monitor answers.
inline constexpr MmCtrlBitDepth kMaxFrontLUTDepth = 16;

// The largest 3D table read: 65 points per axis (6 bytes a point), as the
// largest any monitor keeps; a larger grid count answers "Invalid data size."
inline constexpr uint16_t kMax3DLUTGridCount = 65;

bool FrontLUTAvailable();
bool SupportsFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth);
pocketjson::Value GetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, signed char eep);
pocketjson::Value GetLUT10bit(char const* serial, char const* product, MmCtrlLUTKind kind);
pocketjson::Value GetFrontLUT(char const* serial, char const* product, MmCtrlLUTKind kind, MmCtrlBitDepth depth);
void SetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, signed char eep,
            pocketjson::Value const& table);
void SetLUT10bit(char const* serial, char const* product, pocketjson::Value const& data);
void SetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, pocketjson::Value const& data);

#define PEPPER_LUT_RESOURCE(Class)                                                          \
  class Class : public ::brioche::MonitorBridgeTemplate {                                   \
   public:                                                                                  \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                                     \
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override; \
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override; \
  };
PEPPER_LUT_RESOURCE(LUT1D)
PEPPER_LUT_RESOURCE(LUTA)
PEPPER_LUT_RESOURCE(LUT3D)
PEPPER_LUT_RESOURCE(ColorMatrix)
PEPPER_LUT_RESOURCE(MonoModelLUTSelect)
PEPPER_LUT_RESOURCE(MonochromeConversion)
#undef PEPPER_LUT_RESOURCE

}  // namespace bridge
}  // namespace brioche
