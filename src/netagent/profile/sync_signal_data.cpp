// Profile data of a sync-signal mode from what the monitor reports.
#include "netagent/profile/sync_signal_data.h"

#include <Poco/Exception.h>

#include <stdexcept>

#include "libmmc_colour_mode.h"
#include "libmmc_queries.h"
#include "netagent/device/conversions.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"

namespace tw::netagent::device {

namespace {

// Stops a null handle before a library call can use it. The Poco exception is not an
// MmErrorException, so the catch blocks further down let it pass to the caller instead of turning
// it into a status code or a runtime_error.
MonitorControl& need(MonitorControlPtr const& handle) {
  if (!handle) throw Poco::NullPointerException("No monitor-control object.");
  return *handle;
}

colour chromaticity(double x, double y) {
  colour c{};
  c.x = x;
  c.y = y;
  return c;
}

}  // namespace

// The table is built once, on the first call, and C++ makes that initialisation thread-safe.
// Callers get a reference to the same map for the rest of the program, so an iterator from find()
// stays valid while they use it.
std::map<uint32_t, std::pair<double, double>> const& StandardWhitePoints() {
  static std::map<uint32_t, std::pair<double, double>> const table = [] {
    std::map<uint32_t, std::pair<double, double>> t;
    for (uint32_t code : {0x1000FFD0u, 0x1000FFD1u, 0x1000FFD2u, 0x1000FFD3u, 0x1000FFD4u, 0x1000FFD5u, 0x1000FFD7u,
                          0x1000FFD9u})
      t[code] = {0.3127, 0.329};
    t[0x1000FFD6u] = {0.314, 0.351};
    t[0x1000FFD8u] = {0.3457, 0.3585};
    return t;
  }();
  return table;
}

std::map<uint32_t, MmCtrlPrimaryColours> const& StandardGamuts() {
  static std::map<uint32_t, MmCtrlPrimaryColours> const table = [] {
    struct Row {
      uint32_t code;
      double rx, ry, gx, gy, bx, by;
    };
    std::map<uint32_t, MmCtrlPrimaryColours> t;
    // Index 1 has no row, because ReadPrimaryColors answers it from the monitor's native
    // primaries. White stays zero in these records; the caller has to fill it in before computing
    // a matrix.
    for (Row const& r : {Row{2, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06}, {3, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06},
                         {4, 0.64, 0.33, 0.29, 0.6, 0.15, 0.06}, {5, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06},
                         {6, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06}, {7, 0.63, 0.34, 0.31, 0.595, 0.155, 0.07},
                         {8, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06}, {9, 0.708, 0.292, 0.17, 0.797, 0.131, 0.046}}) {
      MmCtrlPrimaryColours p{};
      p.red = chromaticity(r.rx, r.ry);
      p.green = chromaticity(r.gx, r.gy);
      p.blue = chromaticity(r.bx, r.by);
      t[r.code] = p;
    }
    return t;
  }();
  return table;
}

// Feeds the three channel gains as linear RGB through the matrix of the native primaries and
// reduces the resulting XYZ to x and y. Only those two members of out are written; the luminance
// stays the caller's business. Library errors come back as the return value, not as an exception.
int32_t ComputeUserWhiteColor(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native, colour& out) {
  MonitorControl& c = need(handle);
  ColourMatrix* matrix = nullptr;
  try {
    int32_t a = 0, b = 0;
    TW_MM_CHECK(MmCtrlGetRangeGain(c.s(), c.p(), &a, &b));
    uint32_t gains[3] = {};
    for (int channel = 0; channel < 3; ++channel) TW_MM_CHECK(MmCtrlGetGain(c.s(), c.p(), &gains[channel], channel));
    // Taken in double so that neither the subtraction nor the divisions below work on integers.
    // With a range of 100 and 0, gains of 100, 90 and 80 enter the matrix as 1.0, 0.9 and 0.8. An
    // empty range is refused first, since it would divide by zero.
    double const span = double(a) - double(b);
    if (span == 0) RaiseMmError(__LINE__, kMmFailed);
    Colour_GetMatrix(&matrix, 0, native.red, native.green, native.blue, native.white);
    if (!matrix) RaiseMmError(__LINE__, kMmFailed);
    colour white{};
    Colour_ConvUsingMatrix(&white.X, &white.Y, &white.Z, matrix, gains[0] / span, gains[1] / span, gains[2] / span);
    Colour_XYZ2Yxy_UsingOneStruct(&white);
    out.x = white.x;
    out.y = white.y;
    Colour_ReleaseMatrix(&matrix);
    return 0;
  } catch (MmErrorException const& e) {
    // The pointer is still null when the error came from one of the queries made before the matrix
    // was requested.
    if (matrix) Colour_ReleaseMatrix(&matrix);
    return e.code();
  }
}

// Luminance becomes Y, the colour temperature index decides where x and y come from, and the final
// conversion derives XYZ from the three. An unknown index throws instead of falling back to some
// default white.
colour ReadWhiteColor(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native) {
  MonitorControl& c = need(handle);
  colour white{};
  double luminance = 0;
  int32_t status = int32_t(0x80000000u);
  TW_MM_CHECK(MmCtrlGetCandela(c.s(), c.p(), &luminance, &status));
  white.Y = luminance;
  uint32_t code = 0;
  TW_MM_CHECK(MmCtrlGetColorTemperatureIndex(c.s(), c.p(), &code));
  // Values in this range are temperatures in themselves: 6500 is passed on as T = 6500. The other
  // codes handled here start at 0x10000000, so the two kinds cannot be confused.
  if (code >= 4000 && code <= 15000) {
    white.T = code;
    // The conversion reads from a copy, so writing into white cannot disturb its own input.
    colour const in = white;
    Colour_tmp2xy(&white, in);
  } else if (code == 0x10000000u) {
    white.x = native.white.x;
    white.y = native.white.y;
  } else if (code == 0x1000FFFDu) {
    colour user{};
    TW_MM_CHECK(ComputeUserWhiteColor(handle, native, user));
    white.x = user.x;
    white.y = user.y;
  } else if (code == 0x1000FFDAu) {
    colour crt{};
    TW_MM_CHECK(MmCtrlGetD65CRTColor(c.s(), c.p(), &crt));
    white.x = crt.x;
    white.y = crt.y;
  } else {
    auto const it = StandardWhitePoints().find(code);
    if (it == StandardWhitePoints().end()) throw MmErrorException("Invalid color temperature index.", 0);
    white.x = it->second.first;
    white.y = it->second.second;
  }
  // Needs x, y and Y, so it has to follow whichever branch ran. For x = 0.3127, y = 0.329 and Y =
  // 100 it gives X near 95.05 and Z near 108.9.
  Colour_Yxy2XYZ_UsingOneStruct(&white);
  white.R = white.G = white.B = 1.0;
  return white;
}

MmCtrlPrimaryColours ReadPrimaryColors(MonitorControlPtr const& handle, MmCtrlPrimaryColours const& native,
                                       colour const& white) {
  MonitorControl& c = need(handle);
  uint32_t gamut = 0;
  TW_MM_CHECK(MmCtrlGetGamutIndex(c.s(), c.p(), &gamut));
  MmCtrlPrimaryColours result{};
  if (gamut == 1) {
    MmCtrlPrimaryColours record{};
    record.red = native.red;
    record.green = native.green;
    record.blue = native.blue;
    record.white = white;
    result = ComputeRgbToXyzMatrix(record);
  } else {
    auto const it = StandardGamuts().find(gamut);
    if (it == StandardGamuts().end()) throw MmErrorException("Invalid gamut index.", 0);
    MmCtrlPrimaryColours record = it->second;
    int32_t clip = 0;
    // Clipping decides how a standard gamut is scaled. Without it the primaries are balanced
    // against the current white; with it each keeps its standard chromaticity but takes the
    // luminance of the matching native primary.
    TW_MM_CHECK(MmCtrlGetClipping(c.s(), c.p(), &clip));
    if (clip == 0) {
      record.white = white;
      result = ComputeRgbToXyzMatrix(record);
    } else {
      MmCtrlPrimaryColours const nativeRel = ComputeRgbToXyzMatrix(native);
      result = record;
      colour* const out[3] = {&result.red, &result.green, &result.blue};
      colour const* const rel[3] = {&nativeRel.red, &nativeRel.green, &nativeRel.blue};
      for (int i = 0; i < 3; ++i) {
        // Copied out first, because the record is cleared before its XYZ is written.
        double const x = out[i]->x, y = out[i]->y;
        // Scales the primary so that its Y equals the native one. With x = 0.64, y = 0.33 and a
        // native Y of 0.2126, k is about 0.644, which gives X 0.412, Y 0.2126 and Z 0.019. A y of
        // zero would divide by zero, so k is then 1.
        double const k = y == 0 ? 1.0 : rel[i]->Y / y;
        *out[i] = colour{};
        out[i]->X = x * k;
        out[i]->Y = y * k;
        out[i]->Z = (1 - x - y) * k;
      }
    }
  }
  result.red.R = 1, result.red.G = 0, result.red.B = 0;
  result.green.R = 0, result.green.G = 1, result.green.B = 0;
  result.blue.R = 0, result.blue.G = 0, result.blue.B = 1;
  return result;
}

MmCtrlPrimaryColours ReadSyncSignalColors(MonitorControlPtr const& handle) {
  MonitorControl& c = need(handle);
  MmCtrlPrimaryColours native{};
  // Native chromaticities come first: the white may be derived from them, and the primaries need
  // both them and the white. Black is not read and keeps its zero value.
  TW_MM_CHECK(MmCtrlGetSystemChromaticity(c.s(), c.p(), &native));
  colour const white = ReadWhiteColor(handle, native);
  MmCtrlPrimaryColours const primaries = ReadPrimaryColors(handle, native, white);
  MmCtrlPrimaryColours out{};
  out.red = primaries.red;
  out.green = primaries.green;
  out.blue = primaries.blue;
  out.white = white;
  return out;
}

std::vector<double> ReadFrontLut(MonitorControlPtr const& handle) {
  MonitorControl& c = need(handle);
  MmCtrlBitDepth depth = MmCtrlBitDepth(-1);
  TW_MM_CHECK(MmCtrlGetNativeLUTBitDepth(c.s(), c.p(), &depth));
  // The size depends on the bit depth just read. It is checked before the vectors are allocated,
  // so an empty or oversized answer ends in an exception.
  uint32_t const n = MmCtrlGetFrontLUTSize(c.s(), c.p(), depth);
  if (n == 0 || n > kMmMaxLutEntries) throw MmErrorException("Invalid lut size.", 0);
  std::vector<double> red(n, 0.0), green(n, 0.0), blue(n, 0.0);
  TW_MM_CHECK(MmCtrlGetFrontLUT(c.s(), c.p(), depth, red.data(), green.data(), blue.data(), n));
  // The library call takes buffers for all three channels, but the red one alone is returned as
  // the tone curve.
  return red;
}

tw::ProfileData ReadSyncSignalProfileData(MonitorControlPtr const& handle) {
  need(handle);
  tw::ProfileData data;
  try {
    MmCtrlPrimaryColours const colours = ReadSyncSignalColors(handle);
    data.setMeasuredXYZ(colours.red, colours.green, colours.blue, colours.white, colours.black);
    // The tone curve holds 1024 values; a front LUT of another length is resampled.
    std::vector<double> const curve = ReadFrontLut(handle);
    // The temporary vector from ResampleTo1024 lives until the end of this full statement, so its
    // data pointer is valid during the call. Storing that pointer for later use would leave it
    // dangling.
    SetToneCurve1024(curve.size() == 1024 ? curve.data() : ResampleTo1024(curve).data(), data, "Lut");
  } catch (MmErrorException const&) {
    GetLogStream().warning() << "<Profile> Skips crating ICC Profile at Sync Signal mode because failed to get the "
                                "parameters from monitor."
                             << std::endl;
    throw std::runtime_error("Failed to get profile data from monitor.");
  }
  return data;
}

}  // namespace tw::netagent::device
