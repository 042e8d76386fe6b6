// The RGB validation run: every target patch gets the colour the monitor's
// ICC profile predicts for it, is shown and measured, and the measurement
// is compared with that reference (five colour differences). One run per
// monitor at a time: the registry finds a running validator by monitor so
// a DELETE from another thread can cancel it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <lcms2.h>
#include <pocketjson/pocketjson.h>

#include "measurement/measurer.h"
#include "monitor/matrix.h"

namespace tw7 {

class Validator : public Measurer {
public:
    // The measurer's arguments; the calibration white is the last entry of
    // the measurement data whose RGB is 1, 1, 1 (all zero without one).
    Validator(std::string serial, std::string product, pocketjson::Value measurementData,
              pocketjson::Value sensorInformation, GDHandle sensor, pocketjson::Value const& correction,
              std::string profilePath, uint32_t correlationID, pocketjson::Value const& correlationTargetWhite,
              uint32_t compensationID, pocketjson::Value patches);
    ~Validator() override = default;

    // "validationProgress" {"current": index + 1, "total": patches}.
    void reportProgress(size_t index) override;
    virtual void computeDifferences() = 0;

    colour const& calibrationWhite() const { return m_calibrationWhite; }

protected:
    colour m_calibrationWhite{};
};

// One tone curve of the profile: kind 0 a gamma, 1 a table, 2 parametric.
struct ProfileToneCurve {
    int32_t kind = 0;
    double gamma = 2.2;
    std::vector<double> table;
    uint16_t functionType = 0;
    std::vector<double> params;
};

struct ProfileModel {
    double luminance = 0;
    colour red{}, green{}, blue{}, white{};
    ProfileToneCurve curves[3];
};

class RgbValidator : public Validator {
public:
    using Validator::Validator;

    void run() override;
    void showTargetPatch(pocketjson::Value const& patch) override;
    pocketjson::Value measureTargetPatch(pocketjson::Value const& patch) override;
    void computeDifferences() override;
    // {"basicData", "measurementData"}.
    pocketjson::Value resultJson();

    // Reference XYZ and CIELAB of every patch, written into the patch list.
    void calculateReferences();
    void readProfileModel(ProfileModel& model);
    bool createTransform(cmsHTRANSFORM* transform);
    void readAdaptationMatrix(Matrix& matrix);
    int32_t calculateReference(pocketjson::Value& patch, double luminance, cmsHTRANSFORM transform,
                               Matrix const& matrix);

    pocketjson::Value const& patches() const { return m_patches; }
};

// The most entries a sampled tone curve of a profile may have: the count
// comes from the file and is checked before anything is allocated.
inline constexpr uint32_t kMaxToneCurveEntries = 65536;
// 0, or 1 when the channel's curve (0 red, 1 green, 2 blue) is unusable
// (a sampled curve above kMaxToneCurveEntries included).
int32_t readToneCurve(int32_t profile, int32_t channel, ProfileToneCurve& curve);
// 0, or the failing IccWrap result.
int32_t readProfileColorants(int32_t profile, colour& red, colour& green, colour& blue, colour& white,
                             double& luminance);
// 0 with the matrix filled: the profile's chromatic adaptation, else the
// Bradford adaptation from its media white to D50; non-zero leaves it.
int32_t readAdaptationMatrix(int32_t profile, Matrix& matrix);

class ValidatorRegistry {
public:
    static ValidatorRegistry& instance();
    // False when the key is taken.
    bool add(std::string const& key, Validator* validator);
    bool remove(std::string const& key);
    // Cancels the key's validator under the registry lock; false without one.
    bool cancel(std::string const& key);
    bool contains(std::string const& key);

private:
    std::mutex m_lock;
    std::map<std::string, Validator*> m_running;
};

}  // namespace tw7
