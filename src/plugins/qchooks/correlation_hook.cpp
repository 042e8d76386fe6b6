#include "correlation_hook.h"

#include <cstring>

#include "libgaugedevice_correlation_data.h"
#include "libmmc.h"
#include "libmmc_correlation.h"
#include "monitor/monitor_queries.h"
#include "pocketjson/parser.h"
#include "pocketjson/value.h"

namespace tw7::correlation {

namespace {

constexpr char const* kInterferenceModels[] = {"TW2740X", "TW3240X", "TW2730P", "TW2430P",
                                               "TW3130P", "TW2731P", "TW3240H"};

bool interferingKind(GDDeviceID id) { return id == 1 || id == 15 || id == 23; }

constexpr char kUserArea[] = "user";

}  // namespace

bool isInterferenceModel(std::string const& product) {
    for (char const* model : kInterferenceModels)
        if (product == model) return true;
    return false;
}

int32_t applyUserAreaCorrelation(CorrelationHook& hook, GDHandle target, std::string const& serial,
                                 std::string const& product, bool keepsFactoryCalData, double luminance) {
    // The stand-in releases the correlation of the handle, which is this
    // monitor's sensor.
    if (!keepsFactoryCalData) GDReleaseCorrelationCorrection(target);
    colour white = tw7::monitor::getSystemChromaticity(serial, product).white;
    white.Y = luminance;
    GDCorrelationDataDescription description{};
    int32_t identifier = 0, matrixID = 0;
    GDGetCurrentCorrelationDataDescAndID(target, &description, &identifier, &matrixID);
    GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(target, static_cast<uint32_t>(identifier), &white);
    hook.correlationDataId = static_cast<uint32_t>(identifier);
    return 0;
}

int32_t prepareReferenceSensor(GDHandle reference, colour const& white, uint32_t compensationId,
                               std::string const& serial, std::string const& product, CancelState& cancel) {
    GDDeviceID const id = GDGetDeviceID(reference);
    int32_t prepared = 0;
    if (id == 301)
        prepared = prepareSensorOfDevice301(reference, white, serial, product, cancel);
    else if (id == 304)
        prepared = prepareSensorOfDevice304(reference, serial, product, cancel);
    else if (id == 305)
        prepared = prepareSensorOfDevice305(reference, serial, product, cancel);
    else if (id >= 155 && id <= 160)
        prepared = syncSensor(reference, serial, product);

    uint16_t const revision = MmCtrlGetPanelRevision(serial.c_str(), product.c_str());
    int32_t const corrected = id < 300 ? GDApplyEmissionCorrection(reference, 0, product.c_str(), revision)
                                       : GDApplyPlainCorrectionForMonitor(reference, product.c_str(), revision);
    if (corrected < 0) GDApplyPlainCorrectionForMonitor(reference, product.c_str(), revision);
    if (GDGetExCorrectionCount(reference) != 0) GDSetExCorrectionIndex(reference, compensationId);
    return prepared;
}

CorrelationHook* beginCorrelation(char const* serialText, char const* productText, GDHandle reference,
                                  GDHandle target, char const* options) {
    std::string const serial = serialText ? serialText : "";
    std::string const product = productText ? productText : "";
    pocketjson::Value const root = pocketjson::parse(options ? options : "", pocketjson::ParseOption(0));
    auto* hook = new CorrelationHook{root["correlationArea"].toString(), target, 0};

    if (!(isInterferenceModel(product) && interferingKind(GDGetDeviceID(reference)))) {
        GDTakeOutArm(target);
        if (GDGetDeviceID(target) == 301 && hook->area == kUserArea) {
            try {
                applyUserAreaCorrelation(*hook, target, serial, product, root["keepsFactoryCalData"].toBool(false),
                                         root["luminance"].toDouble(120));
            } catch (...) {
                // The run ends here: the bridge gets no handle and calls no End.
                GDTakeInArm(target);
                delete hook;
                throw;
            }
        }
    }
    CancelState cancel;
    uint32_t const compensationId = root["refSensorCompensationID"].toUInt(0);
    prepareReferenceSensor(reference, colour{}, compensationId, serial, product, cancel);
    return hook;
}

void endCorrelation(CorrelationHook* hook) {
    if (!hook) return;
    if (hook->area == kUserArea) GDApplyCorrelationCorrection(hook->targetSensor, hook->correlationDataId);
    GDTakeInArm(hook->targetSensor);
    delete hook;
}

int32_t checkSensorInterference(std::string const& product, GDHandle reference) {
    if (!isInterferenceModel(product)) return 0;
    char const* serial = GDGetSerialNumber(reference);
    std::size_t const length = serial ? std::strlen(serial) : 0;
    return interferingKind(GDGetDeviceID(reference)) && length > 6 ? 1 : 0;
}

}  // namespace tw7::correlation
