/*
 * Decides whether a reference sensor interferes with a monitor and carries a correlation run from
 * Begin to End. Begin allocates a CorrelationHook, takes the target's arm out unless the reference
 * interferes, sets up the user-area correlation of a 301 and prepares the reference. The handle
 * carries the area, the target and the correlation identifier over to End, which uses them, takes
 * the arm in and frees the handle. End must therefore get each handle once.
 */
#include "correlation_hook.h"

#include <cstring>

#include "libgaugedevice_correlation_data.h"
#include "libmmc.h"
#include "libmmc_correlation.h"
#include "measurement/sensor_preparation.h"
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
    // The identifier read here is needed twice: by the apply call below and, kept in the hook, by
    // End when it applies the correlation again.
    GDGetCurrentCorrelationDataDescAndID(target, &description, &identifier, &matrixID);
    GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(target, static_cast<uint32_t>(identifier), &white);
    hook.correlationDataId = static_cast<uint32_t>(identifier);
    return 0;
}

int32_t prepareReferenceSensor(GDHandle reference, colour const& white, uint32_t compensationId,
                               std::string const& serial, std::string const& product,
                               tw7::MeasurementState const& state) {
    // Correction 1: emission for an instrument on the screen, plain for a
    // built-in sensor; a 301 correlates to the white by identifier 0.
    return tw7::prepareSensor(reference, 1, white, compensationId, serial, product, state, 0, nullptr, nullptr);
}

CorrelationHook* beginCorrelation(char const* serialText, char const* productText, GDHandle reference,
                                  GDHandle target, char const* options) {
    std::string const serial = serialText ? serialText : "";
    std::string const product = productText ? productText : "";
    pocketjson::Value const root = pocketjson::parse(options ? options : "", pocketjson::ParseOption(0));
    auto* hook = new CorrelationHook{root["correlationArea"].toString(), target, 0};

    // Both conditions must hold to leave the arm alone: TW2740X with a kind 15 skips this block,
    // TW2740X with a kind 2 enters it. The serial length that checkSensorInterference asks for
    // plays no part here.
    if (!(isInterferenceModel(product) && interferingKind(GDGetDeviceID(reference)))) {
        GDTakeOutArm(target);
        if (GDGetDeviceID(target) == 301 && hook->area == kUserArea) {
            try {
                // Options that leave these two out give false and 120, so the current correlation
                // is released before the new one is applied.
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
    tw7::MeasurementState state;
    uint32_t const compensationId = root["refSensorCompensationID"].toUInt(0);
    prepareReferenceSensor(reference, colour{}, compensationId, serial, product, state);
    return hook;
}

void endCorrelation(CorrelationHook* hook) {
    if (!hook) return;
    // The identifier is still 0 when Begin skipped the user-area step, for instance because the
    // target is not a 301.
    if (hook->area == kUserArea) GDApplyCorrelationCorrection(hook->targetSensor, hook->correlationDataId);
    GDTakeInArm(hook->targetSensor);
    delete hook;
}

int32_t checkSensorInterference(std::string const& product, GDHandle reference) {
    if (!isInterferenceModel(product)) return 0;
    char const* serial = GDGetSerialNumber(reference);
    // More than six characters are needed: A000023 with seven counts, A00024 with six does not,
    // and a null serial has length 0 and gives 0.
    std::size_t const length = serial ? std::strlen(serial) : 0;
    return interferingKind(GDGetDeviceID(reference)) && length > 6 ? 1 : 0;
}

}  // namespace tw7::correlation
