// What the sync plug-in's tests share: the share's world of monitors with
// the capability and standard-values documents of a temporary plug-ins
// folder, the data folder (and so the cache files) in a temporary folder,
// resource calls as the shell makes them, and the slot bytes as the monitor
// holds them, read raw through the world's control interface.
#pragma once

#include <bridgehelper/bridge_helper.h>

#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "monitor_info_cache.h"
#include "monitor_info_records.h"
#include "resources.h"
#include "xml/monitor_info.h"
#include "xml/xml_world_test.h"

namespace sync_test {

using namespace monitor_test;
using pocketjson::Value;
using tw7::Bytes;

inline Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }
inline std::string compact(Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

struct Answer {
    int status = 0;
    Value body;
    Value const& value() const { return body["value"]; }
    std::string name() const { return body["error"]["name"].toString(); }
    std::string message() const { return body["error"]["message"].toString(); }
};

template <class Resource>
Answer call(char const* method, std::string const& params, std::string const& data = "") {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<Resource>(settings.c_str(), params.c_str(), "{}", data.c_str());
    auto raw = twtest::bridge_collect(BridgeHelperGetResponse, id);
    return {raw.status, parse(raw.text)};
}

inline std::string monitorParams(std::string const& serial, std::string const& product) {
    return R"({"serial": ")" + serial + R"(", "product": ")" + product + "\"}";
}

// The raw bytes of slot i (erased bytes where nothing was written).
inline Bytes slotBytes(std::string const& serial, std::string const& product, uint32_t index, uint32_t size) {
    Bytes bytes(size, 0xFF);
    uint32_t count = 0;
    std::string const name = "calibrationData." + std::to_string(index);
    if (tws_get_record(serial.c_str(), product.c_str(), name.c_str(), bytes.data(), size, &count) == 0)
        bytes.resize(size, 0xFF);
    return bytes;
}

inline void setSlotBytes(std::string const& serial, std::string const& product, uint32_t index, Bytes const& bytes) {
    std::string const name = "calibrationData." + std::to_string(index);
    ASSERT_EQ(tws_set_record(serial.c_str(), product.c_str(), name.c_str(), bytes.data(), uint32_t(bytes.size())), 0);
}

// A zlib stream inflated here, independently of the plug-in's code.
inline std::string inflateText(uint8_t const* data, std::size_t length) {
    std::vector<char> out(1 << 22);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, data, static_cast<uLong>(length)) != Z_OK)
        return "<not a zlib stream>";
    return std::string(out.data(), size);
}

inline Bytes deflateText(std::string const& text) {
    Bytes out(compressBound(text.size()));
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, reinterpret_cast<Bytef const*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

inline uint32_t le16(Bytes const& b, std::size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }
inline uint32_t le32(Bytes const& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

class SyncWorld : public xml_test::XmlWorld {
protected:
    void SetUp() override {
        XmlWorld::SetUp();
        keyLock(kSerial, kProduct);
        keyLock(kClaritoneSerial, kClaritoneProduct);
        std::error_code ec;
        std::filesystem::remove_all(cacheFolder(), ec);
        tws_clear_faults();
    }

    // The document names the monitor's key lock: the world's monitors get one.
    static void keyLock(std::string const& serial, std::string const& product) {
        setSetting(serial, product, "keyLockState", {1});
    }

    static std::string cacheFolder() { return tw7::Path::dataDirectory().appendingPathComponent("cache").string(); }

    // The monitor keeps its document in `count` slots of `size` bytes.
    static void setSlots(std::string const& serial, std::string const& product, double size, double count) {
        setSetting(serial, product, "calibrationDataSlots", {size, count});
        tws_clear_faults();
    }

    // A document of the page for the first variant (four colour modes).
    static Value document() {
        return parse(R"({"syncID": "", "templateName": "Office", "sensorList": {},
          "syncSignalV2Settings": {"enabled": false},
          "monitorInformation": {"assetInformation": ["A-1"],
             "managementPolicy": {"type": "TWValidation", "schedule": {"type": "Daily", "hour": 8, "minute": 30}}},
          "modes": [{}, {"target": {"name": "Sync", "targetSetting": {"modeType": "SyncSignal",
             "brightness": {"type": "SyncSignal"}, "whitePoint": {"type": "Native"}, "gamma": {"type": "SyncSignal"},
             "gamut": {"type": "SyncSignal"}}}}, {}, {}]})");
    }
};

// The parts of a target the page always sends.
inline Value pageTarget(char const* name, Value const& targetSetting) {
    Value t = parse(R"({"protection": false, "profileUpdateRule": "Everytime",
        "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": false}})");
    t["name"] = name;
    t["modeName"] = name;
    t["targetSetting"] = targetSetting;
    return t;
}

inline Value calibrationSetting(double candela) {
    Value s = parse(R"({"modeType": "Calibration", "brightness": {"type": "Candela", "value": 0},
        "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false},
        "calibrationPolicy": "FixedGamma", "optimizeForLimited109": false})");
    s["brightness"]["value"] = candela;
    return s;
}

// The four colour modes of the first variant as the page sends them: a
// Standard and a SyncSignal mode, two calibration targets.
inline Value pageModes(double candela = 120) {
    Value const standard = parse(R"({"modeType": "Standard", "brightness": {"type": "Candela", "value": 100},
        "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Native"}, "gamma": {"type": "Gamma", "value": 2.2},
        "gamut": {"type": "Native", "clipping": false}})");
    Value const sync = parse(R"({"modeType": "SyncSignal", "brightness": {"type": "SyncSignal"},
        "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Native"}, "gamma": {"type": "SyncSignal"},
        "gamut": {"type": "SyncSignal", "clipping": false}})");
    Value modes(pocketjson::Type::Array);
    Value m0(pocketjson::Type::Object), m1(pocketjson::Type::Object), m2(pocketjson::Type::Object),
        m3(pocketjson::Type::Object);
    m0["enable"] = true;
    m0["target"] = pageTarget("Std", standard);
    m1["target"] = pageTarget("Sync", sync);
    m2["target"] = pageTarget("Cal", calibrationSetting(candela));
    m3["target"] = pageTarget("Cal2", calibrationSetting(candela));
    for (Value const* m : {&m0, &m1, &m2, &m3}) modes.push_back(*m);
    return modes;
}

}  // namespace sync_test
