/*
 * Runs an RGB validation for one monitor inside the PUT request and lets a DELETE request cancel
 * it. Put checks the request, borrows the sensor, builds an RgbValidator and enters it in the
 * shared ValidatorRegistry under a key made from serial and product; it then runs the validator
 * and answers its result. Delete reaches the run only through that key, so both must build it the
 * same way.
 */
#include "validation_resource.h"

#include <memory>

#include "measurement/sensor_handle.h"
#include "measurement/sensor_preparation.h"
#include "runtime/mm_error.h"
#include "validator.h"

namespace tw7::bridge {
namespace {

void badRequest(char const* message) { throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", message); }

std::string monitorKey(char const* serial, char const* product) { return std::string(serial) + "_" + product; }

// The registry entry of one run, removed however the run ends.
class Registration {
public:
    // Construct this only after add has succeeded for the key: the destructor removes the entry
    // without asking whose it is.
    explicit Registration(std::string key) : m_key(std::move(key)) {}
    ~Registration() { ValidatorRegistry::instance().remove(m_key); }
    Registration(Registration const&) = delete;
    Registration& operator=(Registration const&) = delete;

private:
    std::string m_key;
};

}  // namespace

BridgeResult Monitor_Validation_RGB::Put(char const* serial, char const* product, BridgeData const& request) {
    pocketjson::Value const& data = request.data;
    if (!data.isObject()) badRequest("data type is invalid.");
    pocketjson::Value const& calibration = data["calibrationResult"];
    if (!calibration.isObject()) badRequest("calibrationResult must be object.");
    pocketjson::Value const& target = data["validationTarget"];
    if (!target.isObject()) badRequest("validationTarget must be object.");
    std::string const sensorID = data["sensorID"].toString(std::string());
    checkSensorID(sensorID, "Failed to get sensor handle.");
    // Handed back when the request ends, after the validator that measures with it.
    LentSensor const lent(sensorID);
    GDHandle const sensor = lent.get();
    if (!sensor) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to get sensor handle.");

    pocketjson::Value const sensorInformation = calibration["basicData"]["sensorInformation"];
    uint32_t compensationID = 0;
    // Only a sensor with extra corrections needs a compensationID; for others the field is not
    // read and 0 goes to the validator.
    bool const hasCompensation = GDGetExCorrectionCount(sensor) != 0;
    if (hasCompensation) {
        pocketjson::Value const& id = data["compensationID"];
        if (!id.isInt() && !id.isDouble()) badRequest("compensation ID must be number.");
        compensationID = id.toUInt(0);
    }
    auto validator = std::make_unique<RgbValidator>(
        serial, product, calibration["measurementData"], sensorInformation, sensor, data["colorSensorCorrection"],
        data["profilePath"].toString(std::string()), data["correlationID"].toUnsigned(0),
        sensorInformation["correlationTargetWhite"], compensationID, target["patches"]);

    // The entry goes before the validator does, so a DELETE holding the
    // registry lock never reaches a destroyed run.
    std::string const key = monitorKey(serial, product);
    // A second PUT for the same monitor stops here, before its Registration exists, so it does not
    // remove the entry of the run in progress.
    if (!ValidatorRegistry::instance().add(key, validator.get()))
        checkMmError(kMmFailed, "Validation is already running");
    pocketjson::Value answer;
    {
        Registration registration(key);
        // After the registry, so a monitor already validating says so; before
        // the run, which opens the profile.
        std::string const profilePath = data["profilePath"].toString(std::string());
        // A missing profilePath reads as empty and skips this check.
        if (!profilePath.empty()) requestPath(profilePath, "profilePath is invalid.");
        validator->run();
        answer = validator->resultJson();
        // The request named the compensation by ID alone; the answer adds its name, read while the
        // sensor is still lent.
        if (hasCompensation) {
            pocketjson::Value& info = answer["basicData"]["sensorInformation"];
            info["compensationID"] = int64_t(compensationID);
            info["compensationName"] = getExCorrectionName(sensor, compensationID);
        }
    }
    return BridgeResultOK(answer);
}

BridgeResult Monitor_Validation_RGB::Delete(char const* serial, char const* product, BridgeData const&) {
    // This only asks for the cancel and answers with an empty value; the entry itself is removed
    // by the PUT that registered it.
    ValidatorRegistry::instance().cancel(monitorKey(serial, product));
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
