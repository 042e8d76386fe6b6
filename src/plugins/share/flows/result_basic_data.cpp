/*
 * Builds the JSON block that records when, by whom and with which sensor a result was made, and
 * reads the correction kind and sensor identifier back from such a block. createBasicData
 * assembles it from the clock, the executor, the monitor's usage and either an open device or the
 * built-in sensor's flags. createSelfBasicData opens the built-in sensor, lets createBasicData
 * fill the block, then replaces date and usage with those of the monitor's own result.
 * getSensorCorrection reads the keys that this writing side stores.
 */
#include "flows/result_basic_data.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "libmmc_flows.h"
#include "monitor/date_readers.h"
#include "monitor/monitor_queries.h"

namespace tw7 {
namespace {

// Caps the size a device may report before a buffer of that size is allocated.
constexpr uint32_t kMaxNameBytes = 4096;
// Negative as a signed word, so a test for status >= 0 alone would not accept it.
constexpr int32_t kCorrelationUnknown = static_cast<int32_t>(0x80000006u);

std::string localTimeText() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTimeRecord r;
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec;
    return formatDateTime(r);
}

// The first matching flag wins, so the order matters: 0x42 gives 301 although 0x40 is set too, and
// 0x30 gives 303. No known flag gives 0.
int32_t builtinSensorCode(uint32_t flags) {
    if (flags & 0x02u) return 301;
    if (flags & 0x40u) return 305;
    if (flags & 0x10u) return 303;
    if (flags & 0x20u) return 304;
    return 0;
}

void addDeviceInformation(pocketjson::Value& info, GDHandle device) {
    info["colorSensorID"] = static_cast<int32_t>(GDGetDeviceID(device));
    char const* serial = GDGetSerialNumber(device);
    info["colorSensorSerial"] = serial ? serial : "";

    GDCorrelationDataDescription desc{};
    int32_t correlationID = 0, matrixID = 0;
    int32_t const status = GDGetCurrentCorrelationDataDescAndID(device, &desc, &correlationID, &matrixID);
    // The description starts zeroed and no calendar day is 0, so a day of 0 means there is no
    // correlation to record. The reference keys are then left out rather than written empty.
    if (desc.day != 0) {
        info["referenceColorSensorID"] = desc.referenceDeviceID;
        // The serial field need not end in a NUL.
        info["referenceColorSensorSerial"] =
            std::string(desc.referenceSerial, strnlen(desc.referenceSerial, sizeof desc.referenceSerial));
        DateTimeRecord date;
        date.year = desc.year;
        date.month = desc.month;
        date.day = desc.day;
        date.hour = desc.hour;
        date.minute = desc.minute;
        info["colorSensorCorrelationDate"] = formatDateTime(date);
    }
    if (status >= 0 || status == kCorrelationUnknown) {
        // The library hands the identifiers over as signed words; they are unsigned.
        info["colorSensorCorrelationID"] = static_cast<uint32_t>(correlationID);
        info["colorSensorCorrelationMatrixID"] = static_cast<uint32_t>(matrixID);
    }
    if (GDGetExCorrectionCount(device) != 0) {
        uint32_t index = 0;
        // The index keeps its 0 if the call writes nothing.
        GDGetExCorrectionIndex(device, &index);
        info["compensationID"] = index;
        info["compensationName"] = getExCorrectionName(device, index);
    }
}

}  // namespace

int32_t getExecutorType(pocketjson::Value const& value) {
    std::string const text = value.toString("ColorManagement");
    if (text == "MultiMonitorMatching") return MultiMonitorMatching;
    if (text == "NoCorrection") return NoCorrection;
    return ColorManagement;
}

// A number outside the enum, such as 5, is written as "ColorManagement", so the stored text is one
// that getExecutorType maps back to a kind.
std::string executorTypeText(int32_t kind) {
    switch (kind) {
    case MultiMonitorMatching: return "MultiMonitorMatching";
    case NoCorrection: return "NoCorrection";
    default: return "ColorManagement";
    }
}

pocketjson::Value Executor::toJson() const {
    pocketjson::Value out(pocketjson::Type::Object);
    out["type"] = kind == 1 ? "Self" : "TW";
    out[kind == 0 ? "softwareVersion" : "errorCode"] = text;
    return out;
}

// Asks twice: a null buffer yields the size, then the name is fetched. The buffer is one byte
// longer than the size and its last byte is set to NUL afterwards, so the text ends inside it even
// if the device writes no terminator.
std::string getExCorrectionName(GDHandle device, uint32_t index) {
    uint32_t size = 0;
    GDGetExCorrectionName(device, index, nullptr, &size);
    if (size == 0 || size > kMaxNameBytes) return "";
    std::vector<char> buffer(size_t(size) + 1, '\0');
    GDGetExCorrectionName(device, index, buffer.data(), &size);
    buffer.back() = '\0';
    return buffer.data();
}

// The kind is only recorded as text here; it does not affect which sensor is described. The
// monitor reads can throw, so a caller that opened the device must close it on that path too.
pocketjson::Value createBasicData(Executor const& executor, std::string const& serial, std::string const& product,
                                  GDHandle device, int32_t kind) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["executedDate"] = localTimeText();
    out["executor"] = executor.toJson();

    pocketjson::Value const usage = monitor::getUsageTime(serial, product);
    pocketjson::Value monitorInformation(pocketjson::Type::Object);
    monitorInformation["usageHours"] = usage["hour"];
    monitorInformation["usageMinutes"] = usage["minute"];
    monitorInformation["evnPriority"] = monitor::getEvnPriority(serial, product);
    out["monitorInformation"] = monitorInformation;

    pocketjson::Value info(pocketjson::Type::Object);
    info["colorSensorCorrection"] = executorTypeText(kind);
    info["colorMatchingFunction"] = "CIE1931_2Deg";
    if (device) {
        addDeviceInformation(info, device);
    } else if (out["executor"]["type"].toString("") == "Self") {
        uint32_t flags = 0;
        MmCtrlHasSensor(serial.c_str(), product.c_str(), &flags);
        info["colorSensorID"] = builtinSensorCode(flags);
        info["colorSensorSerial"] = serial;
    } else {
        // Neither a device nor the monitor itself measured: both keys are still written, as 0 and
        // "0".
        info["colorSensorID"] = 0;
        info["colorSensorSerial"] = "0";
    }
    out["sensorInformation"] = info;
    return out;
}

// From `previous` only the correction kind is taken; null there gives ColorManagement. If the
// sensor cannot be opened, device stays null and createBasicData falls back to the built-in
// sensor's flags.
pocketjson::Value createSelfBasicData(std::string const& serial, std::string const& product,
                                      pocketjson::Value const& selfResult, pocketjson::Value const& previous) {
    void* hid = nullptr;
    MmCtrlGetHIDHandle(serial.c_str(), product.c_str(), &hid);
    GDHandle device = nullptr;
    if (hid) GDOpenWithHIDHandle(hid, &device);
    // Needed because createBasicData may throw. It refers to the local handle instead of copying
    // it, so after the explicit close below it tests what GDClose left there.
    struct Closer {
        GDHandle& device;
        ~Closer() {
            if (device) GDClose(&device);
        }
    } closer{device};

    int32_t const kind = getExecutorType(previous["basicData"]["sensorInformation"]["colorSensorCorrection"]);
    Executor const executor{1, selfResult["error"].toString("")};
    pocketjson::Value out = createBasicData(executor, serial, product, device, kind);
    if (device) GDClose(&device);

    // A date that is missing or not text gives the present time.
    pocketjson::Value const& date = selfResult["executionDate"];
    if (date.isObject() && date["dateString"].isString())
        out["executedDate"] = date["dateString"];
    else
        out["executedDate"] = localTimeText();
    // The usage at the time of the self-calibration replaces the present one. It comes in whole
    // hours, hence 0 minutes.
    out["monitorInformation"]["usageHours"] = selfResult["executionTime"];
    out["monitorInformation"]["usageMinutes"] = 0;
    return out;
}

void getSensorCorrection(pocketjson::Value const& result, pocketjson::Value const& preferred, int32_t& kind,
                         int32_t& sensorID) {
    pocketjson::Value const& document = preferred.isNull() ? result : preferred;
    pocketjson::Value const& info = document["basicData"]["sensorInformation"];
    kind = getExecutorType(info["colorSensorCorrection"]);
    sensorID = static_cast<int32_t>(info["colorSensorID"].toInt64(0));
    // 305 with reference 12 gives 12, while 299 stays 299. A built-in sensor without a recorded
    // reference gives 0.
    if (sensorID >= 300) sensorID = static_cast<int32_t>(info["referenceColorSensorID"].toInt64(0));
}

}  // namespace tw7
