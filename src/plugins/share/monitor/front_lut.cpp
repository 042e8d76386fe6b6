#include "monitor/front_lut.h"

#include <algorithm>
#include <vector>

#include "monitor/colour_modes.h"
#include "monitor/json_values.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

pocketjson::Value getFrontLut(std::string const& serial, std::string const& product, int32_t mode) {
    MmCtrlBitDepth depth = 0xFFFFFFFFu;
    checkMmError(MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth), "Get input bit-depth of lut.");
    uint32_t const n =
        checkBound(MmCtrlGetFrontLUTSize(serial.c_str(), product.c_str(), depth), kMaxLutEntries, "Get lut.");
    std::vector<double> red(n, 0.0), green(n, 0.0), blue(n, 0.0);
    readFrontLut(serial, product, mode, depth, red.data(), green.data(), blue.data(), n);
    pocketjson::Value out(pocketjson::Type::Object);
    out["red"] = json::fromDoubleArray(red.data(), n);
    out["green"] = json::fromDoubleArray(green.data(), n);
    out["blue"] = json::fromDoubleArray(blue.data(), n);
    return out;
}

void readFrontLut(std::string const& serial, std::string const& product, int32_t mode, MmCtrlBitDepth depth,
                  double* red, double* green, double* blue, uint32_t count) {
    if (mode == -1 || mode == getCurrentMode(serial, product))
        checkMmError(MmCtrlGetFrontLUT(serial.c_str(), product.c_str(), depth, red, green, blue, count), "Get lut.");
    else
        checkMmError(MmCtrlGetFrontLUTAtMode(serial.c_str(), product.c_str(), mode, depth, red, green, blue, count),
                     "Get lut at mode.");
}

void setFrontLut(std::string const& serial, std::string const& product, pocketjson::Value const& lut) {
    size_t const n = checkBound(static_cast<uint32_t>(std::min<size_t>(lut["red"].size(), kMaxLutEntries + 1)),
                                kMaxLutEntries, "Set lut.");
    MmCtrlBitDepth const depth = n == 1024 ? 10 : 8;
    std::vector<double> red(n), green(n), blue(n);
    json::toDoubleArray(lut["red"], red.data(), n);
    json::toDoubleArray(lut["green"], green.data(), n);
    json::toDoubleArray(lut["blue"], blue.data(), n);
    checkMmError(MmCtrlSetFrontLUT(serial.c_str(), product.c_str(), depth, red.data(), green.data(), blue.data(),
                                   static_cast<uint32_t>(n)),
                 "Set lut.");
}

}  // namespace tw7::monitor
