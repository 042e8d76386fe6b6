#include "resources/pixel_resources.h"

#include <bridgehelper/bridge_helper.h>

#include <vector>

#include "libdispinfo2.h"
#include "libmmc_input.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

constexpr size_t kMaxPositions = 17;
constexpr unsigned kNoCoordinate = 0xFFFFFFFFu;

struct Resolution {
    uint32_t width = 0, height = 0;
};

// Unchecked: a resolution that cannot be read puts every pixel off the panel.
Resolution nativeResolution(std::string const& serial, std::string const& product) {
    Resolution r;
    MmCtrlGetNativeResolution(serial.c_str(), product.c_str(), &r.width, &r.height);
    return r;
}

int32_t hdcpStatus(char const* serial, char const* product) {
    if (!MmCtrlSupportedHDCPAuthenticationStatus(serial, product)) return 0;
    int32_t status = 0;
    checkMmError(MmCtrlGetHDCPAuthenticationStatus(serial, product, &status), "Failed to get HDCP status.");
    return status;
}

// Protected content is inspected at even coordinates.
void evenUnderHdcp(int32_t hdcp, uint32_t& x, uint32_t& y) {
    if (hdcp == 0) return;
    x -= x % 2;
    y -= y % 2;
}

int32_t requestedBitDepth(char const* serial, char const* product, pocketjson::Value const& data) {
    if (!MmCtrlSupportedPixelInspectionWithBitDepth(serial, product)) return 0;
    return bitDepthCode(data["bitDepth"].toString("AUTO"));
}

void requirePixelInspection(char const* serial, char const* product) {
    BridgeCheckError(MmCtrlSupportedPixelInspection(serial, product) != 0, "Pixel Inspection is not supported.");
}

bool asksSupports(BridgeData const& request) {
    return request.query.isObject() && request.query.hasKey("supports");
}

}  // namespace

int32_t bitDepthCode(std::string const& text) {
    if (text == "8_BIT") return 1;
    if (text == "10_BIT") return 2;
    if (text == "12_BIT") return 3;
    return 0;
}

pocketjson::Value pixelInspectionValueJson(MmCtrlPixelInspectionValue const& record, int32_t hdcp) {
    pocketjson::Value value;
    value["colorFormat"] = record.colorFormat == 0 ? "RGB" : record.colorFormat == 1 ? "YCBCR" : "UNDEFINED";
    value["bitDepth"] = record.bitDepth == 1 ? 8 : record.bitDepth == 3 ? 12 : 10;
    value["hdcp"] = hdcp != 0;
    value["position"]["x"] = int64_t(record.x);
    value["position"]["y"] = int64_t(record.y);
    pocketjson::Value raw;
    if (record.colorFormat == 0) {
        raw["RGB"]["red"] = int64_t(record.value1);
        raw["RGB"]["green"] = int64_t(record.value2);
        raw["RGB"]["blue"] = int64_t(record.value3);
    } else if (record.colorFormat == 1) {
        raw["YCbCr"]["Y"] = int64_t(record.value1);
        raw["YCbCr"]["Cb"] = int64_t(record.value2);
        raw["YCbCr"]["Cr"] = int64_t(record.value3);
    }
    value["rawValue"] = raw;
    value["convertedRgbFull"]["red"] = int64_t(record.convertedRed);
    value["convertedRgbFull"]["green"] = int64_t(record.convertedGreen);
    value["convertedRgbFull"]["blue"] = int64_t(record.convertedBlue);
    return value;
}

void checkPixelPosition(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    BridgeCheckRequestCondition(value.isObject() && value.hasKey("x"), "X coordinate is not specified.");
    BridgeCheckRequestCondition(value.hasKey("y"), "Y coordinate is not specified.");
    BridgeCheckRequestCondition(value["x"].isNumber(), "X coordinate is not number.");
    BridgeCheckRequestCondition(value["y"].isNumber(), "Y coordinate is not number.");
    Resolution const r = nativeResolution(serial, product);
    BridgeCheckRequestCondition(value["x"].toUInt(kNoCoordinate) < r.width,
                                "X coordinate is out of the monitor native resolution.");
    BridgeCheckRequestCondition(value["y"].toUInt(kNoCoordinate) < r.height,
                                "Y coordinate is out of the monitor native resolution.");
}

void checkPixelPositions(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    BridgeCheckRequestCondition(value.isObject() && value.hasKey("positions"), "positions is not specified.");
    pocketjson::Value const& positions = value["positions"];
    BridgeCheckRequestCondition(positions.isArray(), "positions is not array.");
    BridgeCheckRequestCondition(positions.size() <= kMaxPositions, "positions length is invalid.");
    Resolution const r = nativeResolution(serial, product);
    for (size_t i = 0; i < positions.size(); ++i) {
        pocketjson::Value const& p = positions[i];
        BridgeCheckRequestCondition(p.isArray(), "position data is not array.");
        BridgeCheckRequestCondition(p.size() == 2, "position data length is invalid.");
        BridgeCheckRequestCondition(p[0].isNumber(), "X coordinate is not number");
        BridgeCheckRequestCondition(p[1].isNumber(), "Y coordinate is not number");
        std::string const at = std::to_string(i);
        BridgeCheckRequestCondition(p[0].toUInt(kNoCoordinate) < r.width,
                                    "X coordinate at position[" + at + "] is out of the monitor native resolution.");
        BridgeCheckRequestCondition(p[1].toUInt(kNoCoordinate) < r.height,
                                    "Y coordinate at position[" + at + "] is out of the monitor native resolution.");
    }
}

void onPixelInspectionBatchProgress(void*, void*, uint32_t current, uint32_t total) {
    pocketjson::Value progress;
    progress["current"] = current;
    progress["total"] = total;
    BridgeHelperDispatchEvent("pixelInspectionBatchProgress", progress.serialize(pocketjson::SerializeOption()).c_str());
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult Monitor_PixelInspection::Get(char const* serial, char const* product, BridgeData const& request) {
    uri += "/PixelInspection";
    if (asksSupports(request)) return BridgeResultOK(MmCtrlSupportedPixelInspection(serial, product) != 0);
    requirePixelInspection(serial, product);
    checkPixelPosition(serial, product, request.data);
    uint32_t x = request.data["x"].toUInt(kNoCoordinate);
    uint32_t y = request.data["y"].toUInt(kNoCoordinate);
    int32_t const hdcp = hdcpStatus(serial, product);
    evenUnderHdcp(hdcp, x, y);
    bool const showMarker = request.data["showMarker"].toBool(true);
    int32_t const depth = requestedBitDepth(serial, product, request.data);
    MmCtrlPixelInspectionValue record{};
    checkMmError(MmCtrlExecutePixelInspectionWithBitDepth(serial, product, x, y, showMarker ? 1 : 0, depth, &record),
                 "Failed to execute pixel inspection.");
    return BridgeResultOK(pixelInspectionValueJson(record, hdcp));
}

BridgeResult Monitor_PixelInspection_Batch::Get(char const* serial, char const* product, BridgeData const& request) {
    uri += "/PixelInspection/Batch";
    if (asksSupports(request))
        return BridgeResultOK(MmCtrlSupportedPixelInspection(serial, product) != 0 &&
                              MmCtrlSupportedPixelInspectionBurstMode(serial, product) != 0);
    requirePixelInspection(serial, product);
    BridgeCheckError(MmCtrlSupportedPixelInspectionBurstMode(serial, product) != 0,
                     "Pixel Inspection Burst Mode is not supported.");
    checkPixelPositions(serial, product, request.data);
    pocketjson::Value const& positions = request.data["positions"];
    std::vector<MmCtrlPixelPosition> list;
    int32_t hdcp = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        MmCtrlPixelPosition p{positions[i][0].toUInt(kNoCoordinate), positions[i][1].toUInt(kNoCoordinate)};
        if (MmCtrlSupportedHDCPAuthenticationStatus(serial, product)) {
            hdcp = hdcpStatus(serial, product);
            evenUnderHdcp(hdcp, p.x, p.y);
        }
        list.push_back(p);
    }
    int32_t const depth = requestedBitDepth(serial, product, request.data);
    std::vector<MmCtrlPixelInspectionValue> records(list.size(), MmCtrlPixelInspectionValue{});
    checkMmError(MmCtrlExecutePixelInspectionBurstMode(serial, product, depth, list.data(), records.data(),
                                                       uint32_t(list.size()), onPixelInspectionBatchProgress, nullptr),
                 "Failed to execute pixel inspection with burst mode.");
    pocketjson::Value values;
    for (auto const& record : records) values.push_back(pixelInspectionValueJson(record, hdcp));
    return BridgeResultOK(values);
}

BridgeResult Monitor_PixelInspection_Marker::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/PixelInspection/Marker";
    requirePixelInspection(serial, product);
    BridgeCheckRequestCondition(request.data.isObject() && request.data.hasKey("marker"),
                                "Marker data is not specified.");
    std::string const marker = request.data["marker"].toString("");
    BridgeCheckRequestCondition(marker == "SHOW" || marker == "HIDE", "Invalid marker option is specified.");
    if (marker == "SHOW") {
        pocketjson::Value const& position = request.data["position"];
        checkPixelPosition(serial, product, position);
        checkMmError(MmCtrlShowPixelInspectionMarker(serial, product, position["x"].toUInt(kNoCoordinate),
                                                     position["y"].toUInt(kNoCoordinate)),
                     "Failed to show Pixel Inspection marker.");
    } else {
        checkMmError(MmCtrlHidePixelInspectionMarker(serial, product), "Failed to hide Pixel Inspection marker.");
    }
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_PixelCleaning::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/PixelCleaning";
    int32_t state = 0;
    if (MmCtrlSupportedPixelCleaning(serial, product))
        checkMmError(MmCtrlGetPixelCleaningState(serial, product, &state), "Failed to get pixel cleaning state.");
    pocketjson::Value value;
    value["isRunning"] = state == 2;
    return BridgeResultOK(value);
}

BridgeResult Monitor_PixelCleaning_Schedule::Put(char const* serial, char const* product, BridgeData const&) {
    uri += "/PixelCleaning/Schedule";
    if (MmCtrlSupportedPixelCleaning(serial, product)) {
        MmCtrlUsageTime64 last{0, 0};
        checkMmError(MmCtrlFSGetPixelCleaningLastExecutedUsageTime(serial, product, &last),
                     "Failed to get last executed usage time.");
        if (last.low == 0 && last.high == 0)
            checkMmError(MmCtrlSchedulePixelCleaning(serial, product), "Failed to schedule pixel cleaning.");
    }
    return BridgeResultOK(pocketjson::Value());
}

namespace {

struct ScreenShape {
    MiRect bounds;
    int32_t renderWidth, renderHeight;
    MiScale scale;
};

ScreenShape shapeOf(MiScreen screen) {
    MiSize const size = MiGetScreenRenderingSize(screen);
    return {MiGetScreenBounds(screen), int32_t(uint32_t(size & 0xFFFFFFFFu)), int32_t(uint32_t(size >> 32)),
            MiGetScreenScale(screen)};
}

pocketjson::Value sizeJson(pocketjson::Value width, pocketjson::Value height) {
    pocketjson::Value v;
    v["width"] = width;
    v["height"] = height;
    return v;
}

}  // namespace

BridgeResult Monitor_PbyPStatus::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/PbyPStatus";
    uint32_t const ports = MmCtrlGetInputPortCount(serial, product);
    int32_t const screens = MiGetScreenCountForMonitor(serial, product);
    pocketjson::Value value;
    std::string status = "Single";
    if (ports >= 2) status = screens >= 2 ? "PbyP" : screens == 0 ? "PbyPUnknown" : "Single";
    value["status"] = status;
    if (status != "PbyP") return BridgeResultOK(value);

    MiScreen const first = MiGetScreenForMonitorAtIndex(serial, product, 0);
    MiScreen const second = MiGetScreenForMonitorAtIndex(serial, product, 1);
    ScreenShape const s0 = shapeOf(first), s1 = shapeOf(second);
    bool const firstIsLeft = s0.bounds.x < s1.bounds.x;
    ScreenShape const& L = firstIsLeft ? s0 : s1;
    ScreenShape const& R = firstIsLeft ? s1 : s0;
    pocketjson::Value bounds;
    if (L.bounds.width > L.bounds.height) {  // the halves lie one above the other
        bounds["x"] = L.bounds.x;
        bounds["y"] = L.bounds.y < R.bounds.y ? L.bounds.y : L.bounds.y - L.bounds.height;
        bounds["width"] = L.bounds.width;
        bounds["height"] = 2 * int64_t(L.bounds.height);
        value["renderingSize"] = sizeJson(L.renderWidth, 2 * int64_t(L.renderHeight));
        value["virtualSize"] = sizeJson(L.renderWidth / L.scale.x, 2.0 * L.renderHeight / L.scale.y);
    } else {
        bounds["x"] = L.bounds.x < R.bounds.x ? L.bounds.x : L.bounds.x - L.bounds.width;
        bounds["y"] = L.bounds.y;
        bounds["width"] = 2 * int64_t(L.bounds.width);
        bounds["height"] = L.bounds.height;
        value["renderingSize"] = sizeJson(2 * int64_t(L.renderWidth), L.renderHeight);
        value["virtualSize"] = sizeJson(2.0 * L.renderWidth / L.scale.x, double(L.renderHeight) / L.scale.y);
    }
    value["bounds"] = bounds;
    if (MiScaleEqual(s0.scale, s1.scale)) {
        value["scale"]["x"] = s0.scale.x;
        value["scale"]["y"] = s0.scale.y;
    }
    return BridgeResultOK(value);
}

}  // namespace tw7::bridge
