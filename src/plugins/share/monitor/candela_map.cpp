/*
 * Converts between cd/m2 and brightness percent for monitors described by a candela map, and
 * reports the luminance range a target may use. A conversion picks the map for the monitor's EVN
 * priority, from the data store first and the product capability second, then measures full white
 * under the current colour matrix and interpolates between samples. Map values are fractions of
 * that white, so both must be fetched for each conversion. Data-store answers come back as an
 * identifier that is exchanged once for JSON. Failed monitor reads in the map and white path are
 * raised as errors, whereas the range query returns a status.
 */
#include "monitor/candela_map.h"

#include <algorithm>

#include "bridgehelper/bridge_helper.h"
#include "libmmc_correlation.h"
#include "libmmc_queries.h"
#include "monitor/matrix.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/standard_codes.h"
#include "pigment/pigment.h"
#include "runtime/dynamic_library.h"
#include "runtime/mm_error.h"

namespace tw7 {

void assignBridgeError(BridgeError& error, pocketjson::Value const& object) {
    error.name = object["name"].toString("");
    error.message = object["message"].toString("");
    // Works on a copy, since erasing the two keys must leave the caller's object whole.
    pocketjson::Value detail = object;
    detail.erase("name");
    detail.erase("message");
    error.value = detail;
}

BridgeResult readBridgeResult(uint32_t id) {
    BridgeResult result;
    size_t size = 0;
    // The first call passes no buffer and only learns the status and size. The status is kept from
    // here because fetching the text removes the answer.
    result.statusCode = static_cast<BridgeStatusCode>(BridgeHelperGetResponse(id, nullptr, &size));
    if (size == 0) return result;
    // The extra zero byte ends the text, which is read below as a C string.
    std::vector<char> buffer(size + 1, '\0');
    BridgeHelperGetResponse(id, buffer.data(), &size);
    pocketjson::Value const answer = pocketjson::parse(std::string(buffer.data()), pocketjson::ParseOption());
    // The status survives even when the body is not an object; error and value then stay empty.
    if (!answer.isObject()) return result;
    if (answer.hasKey("error")) assignBridgeError(result.error, answer["error"]);
    if (answer.hasKey("value")) result.value = answer["value"];
    return result;
}

}  // namespace tw7

namespace tw7::monitor {
namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);
// Negative as a signed status, yet getCandelaRange accepts it as success.
constexpr int32_t kUnknown = static_cast<int32_t>(0x80000006u);

using GetEntities = uint32_t (*)(char const*, char const*);

std::string evnPriorityName(std::string const& serial, std::string const& product) {
    // Preset to 1, so a read that writes nothing selects "Uniformity". Any value other than 1
    // selects "Brightness".
    MmCtrlEVNPriority priority = 1;
    MmCtrlGetEVNPriority(serial.c_str(), product.c_str(), &priority);
    return priority == 1 ? "Uniformity" : "Brightness";
}

// The data store's "CandelaMap" entities, through the data-store bridge the
// plug-in loaded; none when it is not loaded or answers otherwise.
pocketjson::Value storedEntities() {
    auto const get = BridgeLibrary::shared().function<GetEntities>("DatabaseModelGetEntities");
    if (get == nullptr) return {};
    BridgeResult const answer = readBridgeResult(get("db.0", "CandelaMap"));
    if (answer.statusCode != BridgeStatusOK || !answer.value.isArray()) return {};
    return answer.value;
}

}  // namespace

CandelaMap getCandelaMap(std::string const& serial, std::string const& product) {
    std::string const priority = evnPriorityName(serial, product);
    pocketjson::Value const entities = storedEntities();
    pocketjson::Value map;
    for (size_t i = 0; i < entities.size(); ++i) {
        pocketjson::Value const& e = entities[i];
        // All three keys must match, and the first match ends the search. If that entity's map is
        // null, later duplicates are not tried and the capability entry is used.
        if (e["product"] == pocketjson::Value(product) && e["serial"] == pocketjson::Value(serial) &&
            e["evnPriority"] == pocketjson::Value(priority)) {
            map = e["candelaMap"];
            break;
        }
    }
    if (map.isNull()) map = getProductCapability(product)["candelaMap"][priority];

    CandelaMap pairs;
    // Only an array holds samples; any other map has none.
    if (map.isArray())
        for (size_t i = 0; i < map.size(); ++i)
            pairs.emplace_back(map[i]["ratio"].toDouble(0.0), map[i]["candela"].toDouble(0.0));
    // Interpolation walks neighbouring samples and needs them in ascending order, which neither
    // source guarantees. The order among equal ratios is unspecified.
    std::sort(pairs.begin(), pairs.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    if (pairs.empty()) checkMmErrorAs(kFailed, "MonitorMmError", "Cannot get candela map");
    return pairs;
}

double getWhiteLuminance(std::string const& serial, std::string const& product) {
    double colourMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    checkMmErrorAs(MmCtrlGetAsicMatrix32(serial.c_str(), product.c_str(), colourMatrix), "MonitorMmError", "");
    PrimaryColours primaries{};
    checkMmErrorAs(MmCtrlGetSystemChromaticity(serial.c_str(), product.c_str(), &primaries), "MonitorMmError", "");

    double toXyz[9] = {};
    // The handle is owned here until Colour_ReleaseMatrix, so the values are first copied out row
    // by row.
    ColourMatrix* handle = nullptr;
    Colour_GetMatrix(&handle, COLOUR_MATRIX_RGB_TO_XYZ, &primaries.red, &primaries.green, &primaries.blue,
                     &primaries.white);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) Colour_GetMatrixValue(&toXyz[row * 3 + column], handle, row, column);
    Colour_ReleaseMatrix(&handle);

    // The colour matrix is on the right because it acts on the RGB input before the conversion to
    // XYZ.
    Matrix const m = Matrix(toXyz) * Matrix(colourMatrix);
    // The colour library's matrix is normalised to a white of Y = 1; the
    // monitor gives its full white's luminance as the system white's Y.
    double const whiteY = primaries.white.Y > 0 ? primaries.white.Y : 1.0;
    // Row 1 is Y, and its sum is the Y of input (1, 1, 1). An identity colour matrix gives whiteY
    // itself, one with 0.5 on the diagonal gives half of it.
    return whiteY * (m(1, 0) + m(1, 1) + m(1, 2));
}

double interpolateLinear(std::vector<double> const& ys, std::vector<double> const& xs, double x) {
    size_t const count = std::min(ys.size(), xs.size());
    if (count == 0) return 0;
    if (x <= xs[0]) return ys[0];
    for (size_t i = 0; i + 1 < count; ++i) {
        // The first step that encloses x wins, so an x on a shared sample is resolved from the
        // step before it.
        if (!(xs[i] <= x && x <= xs[i + 1])) continue;
        // Two samples at the same x enclose nothing to interpolate over.
        if (xs[i + 1] == xs[i]) return ys[i];
        // With ys 0, 10, 30 over xs 0, 1, 2, an x of 1.5 gives 10 + 0.5 * 20 = 20.
        return ys[i] + (x - xs[i]) / (xs[i + 1] - xs[i]) * (ys[i + 1] - ys[i]);
    }
    return ys[count - 1];
}

namespace {
// Appends in step, so both vectors must arrive empty for their indexes to match.
void split(CandelaMap const& pairs, std::vector<double>& ratios, std::vector<double>& candelas) {
    for (auto const& [ratio, candela] : pairs) {
        ratios.push_back(ratio);
        candelas.push_back(candela);
    }
}
}  // namespace

double candelaToPercent(std::string const& serial, std::string const& product, double candela) {
    CandelaMap const pairs = getCandelaMap(serial, product);
    double const white = getWhiteLuminance(serial, product);
    std::vector<double> ratios, candelas;
    split(pairs, ratios, candelas);
    // Candela fractions serve as x here and ratios as y. With samples (0.5, 0.4) and (1, 1) and a
    // white of 300, 120 cd/m2 is 0.4 of white and gives 50 percent.
    return 100 * interpolateLinear(ratios, candelas, candela / white);
}

double percentToCandela(std::string const& serial, std::string const& product, double percent) {
    CandelaMap const pairs = getCandelaMap(serial, product);
    double const white = getWhiteLuminance(serial, product);
    std::vector<double> ratios, candelas;
    split(pairs, ratios, candelas);
    // The same map with the axes exchanged: 75 percent lies halfway between 0.4 and 1, so 0.7 of a
    // white of 300 is 210 cd/m2.
    return white * interpolateLinear(candelas, ratios, percent / 100);
}

// Tests only that the key is present. getCandelaMap can still fail if the current priority has no
// array of samples.
bool supportsCandelaMap(std::string const& product) { return getProductCapability(product).hasKey("candelaMap"); }

bool supportsCandela(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedCandela(serial.c_str(), product.c_str()) != 0 || supportsCandelaMap(product);
}

int32_t getCandelaRange(std::string const& serial, std::string const& product, double* maximum, double* minimum) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    double high = 0, low = 0;
    int32_t status = 0;
    if (MmCtrlSupportedCandela(s, p) != 0) {
        double step = 0;
        status = MmCtrlGetCandelaParam(s, p, &high, &low, &step);
        // A monitor with an HDR list takes its maximum from there, and the list call's status
        // replaces the earlier one.
        if ((status >= 0 || status == kUnknown) && MmCtrlSupportedCandelaOSDRangeHDR(s, p) != 0) {
            uint32_t const n = MmCtrlGetCandelaOSDRangeHDRCount(s, p);
            // The count comes from the monitor, so it is bounded before it sizes the vector. Zero
            // must be refused too, as back() needs an element.
            if (n == 0 || n > kMaxEnumeration) {
                status = kFailed;
            } else {
                std::vector<double> values(n, 0.0);
                status = MmCtrlGetCandelaOSDRangeHDR(s, p, values.data(), n);
                high = values.back();
            }
        }
        // Leaves before the outputs are touched, so a failed query keeps the caller's values.
        if (status < 0 && status != kUnknown) return status;
    } else if (supportsCandelaMap(product)) {
        high = 350.0;
        low = 50.0;
    } else {
        return kFailed;
    }
    if (maximum) *maximum = high;
    if (minimum) *minimum = low;
    return status;
}

}  // namespace tw7::monitor
