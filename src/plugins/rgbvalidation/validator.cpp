/*
 * Validates a monitor against an ICC profile: it turns the RGB of the patches into reference
 * colours, measures the same patches and works out how far the two lie apart. A run goes through
 * preparation, references, measurement and differences in that order, and restores the monitor on
 * success and failure alike. The references are written into the patches themselves, copied from
 * there into the result records and read back for the differences, with the calibration white as
 * the common white. The profile is read through IccWrap for curves, luminance and adaptation, and
 * through Little CMS for the transform. A locked registry maps keys to running validators, so
 * another thread can cancel one.
 */
#include "validator.h"

#include <cmath>
#include <sstream>

#include "bridgehelper/bridge_helper.h"
#include "iccwrap/IccWrap.h"
#include "measurement/patch_display.h"
#include "monitor/colour_json.h"
#include "monitor/file_data.h"
#include "pigment/pigment.h"
#include "rgb_validation_logger.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

constexpr uint32_t kParametricType = 0x70617261;  // 'para'

// Reads every member the reference needs; x, y of the record too.
pocketjson::Value referenceJson(colour const& reference) {
    pocketjson::Value out;
    out["XYZ"] = monitor::colorToJson(reference, "XYZxy");
    out["CIELAB"] = monitor::colorToJson(reference, "Lab");
    return out;
}

// In effect an exact test for 1: the double just below 1 is already about 1.1e-16 away. A missing
// channel reads as 0 and is not white, and the negated comparison turns NaN away as well.
bool isWhite(pocketjson::Value const& rgb) {
    for (char const* c : {"R", "G", "B"})
        if (!(std::fabs(rgb[c].toDouble(0) - 1.0) < 1e-16)) return false;
    return true;
}

void throwProfile(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "IccProfileError", message);
}

// Opens the profile for the length of one read.
class OpenProfile {
public:
    // On failure the constructor throws, so the destructor does not run and no unopened handle is
    // closed.
    explicit OpenProfile(std::string const& path) {
        if (IccProfOpenUTF8(path.c_str(), &m_handle) != 0) throwProfile("Open ICCProfile.");
    }
    ~OpenProfile() { IccProfClose(m_handle); }
    // A copy would close the same handle a second time.
    OpenProfile(OpenProfile const&) = delete;
    OpenProfile& operator=(OpenProfile const&) = delete;
    int32_t handle() const { return m_handle; }

private:
    int32_t m_handle = 0;
};

using TrcInfo = IccProfError (*)(int32_t, uint32_t*, uint32_t*);
using TrcGamma = IccProfError (*)(int32_t, double*);
using TrcEntries = IccProfError (*)(int32_t, double*);
using TrcParams = IccProfError (*)(int32_t, uint16_t*, double*);
struct TrcCalls {
    TrcInfo info;
    TrcGamma gamma;
    TrcEntries entries;
    TrcParams params;
};
// Indexed by channel: 0 red, 1 green, 2 blue. This lets readToneCurve() serve the three channels
// with one body.
constexpr TrcCalls kTrc[3] = {
    {IccProfGetRedTRCtagInfo, IccProfGetRedTRCtagGamma, IccProfGetRedTRCtagEntries, IccProfGetRedTRCtagParams},
    {IccProfGetGreenTRCtagInfo, IccProfGetGreenTRCtagGamma, IccProfGetGreenTRCtagEntries,
     IccProfGetGreenTRCtagParams},
    {IccProfGetBlueTRCtagInfo, IccProfGetBlueTRCtagGamma, IccProfGetBlueTRCtagEntries, IccProfGetBlueTRCtagParams},
};

Matrix column(double a, double b, double c) {
    Matrix m(3, 1);
    m(0, 0) = a;
    m(1, 0) = b;
    m(2, 0) = c;
    return m;
}

// inverse * (X, Y, Z) times the factor, with x, y.
colour adapted(Matrix const& inverse, double X, double Y, double Z, double factor) {
    Matrix const v = inverse * column(X, Y, Z);
    colour c{};
    c.X = factor * v(0, 0);
    c.Y = factor * v(1, 0);
    c.Z = factor * v(2, 0);
    Colour_XYZ2xy(&c, &c);
    return c;
}

}  // namespace

Validator::Validator(std::string serial, std::string product, pocketjson::Value measurementData,
                     pocketjson::Value sensorInformation, GDHandle sensor, pocketjson::Value const& correction,
                     std::string profilePath, uint32_t correlationID, pocketjson::Value const& correlationTargetWhite,
                     uint32_t compensationID, pocketjson::Value patches)
    : Measurer(std::move(serial), std::move(product), std::move(measurementData), std::move(sensorInformation), sensor,
               correction, std::move(profilePath), correlationID, correlationTargetWhite, compensationID,
               std::move(patches)) {
    // Reads the member, as the parameter was moved into the base. With several white entries the
    // last one wins; with none, m_calibrationWhite keeps its initial value.
    for (size_t i = 0; i < m_measurementData.size(); ++i) {
        pocketjson::Value const& entry = m_measurementData[i];
        if (isWhite(entry["RGB"])) m_calibrationWhite = colourFromMeasurement(entry);
    }
}

// The index counts from 0 and the event from 1, so index 0 of 8 patches is sent as current 1,
// total 8.
void Validator::reportProgress(size_t index) {
    pocketjson::Value event;
    event["current"] = int64_t(index + 1);
    event["total"] = int64_t(m_patches.size());
    BridgeHelperDispatchEvent("validationProgress", event.serialize(pocketjson::SerializeOption()).c_str());
}

void RgbValidator::run() {
    m_state.setRunning();
    try {
        // Inside the try, so a preparation that fails halfway is restored too.
        prepare();
        // Has to come before the measurement, which copies the reference values out of the
        // patches. It also makes an unusable profile fail before anything is measured.
        calculateReferences();
        measureAll();
        computeDifferences();
    } catch (...) {
        // The monitor is put back before the state stops being running, and the error then goes on
        // to the caller unchanged.
        restore();
        m_state.clearRunning();
        throw;
    }
    restore();
    m_state.clearRunning();
}

void RgbValidator::showTargetPatch(pocketjson::Value const& patch) { showColorPatchChecked(colourFromMeasurement(patch)); }

// By now the patch holds the XYZ and CIELAB from calculateReference() beside its RGB, so target
// serves both as the colour to show and as the reference in the record.
pocketjson::Value RgbValidator::measureTargetPatch(pocketjson::Value const& patch) {
    colour const target = colourFromMeasurement(patch);
    showTargetPatch(patch);
    colour measured{};
    measurePatch(target, measured);
    colour lab{};
    // Uses the same white as the reference's CIELAB; with another white the differences would
    // include the shift between the two.
    Colour_XYZ2Lab(&lab, &measured, &m_calibrationWhite);

    pocketjson::Value patchJson;
    patchJson["RGB"] = monitor::colorToJson(target, "RGB");
    patchJson["XYZ"] = monitor::colorToJson(target, "XYZ");
    pocketjson::Value measuredJson;
    measuredJson["XYZ"] = monitor::colorToJson(measured, "XYZxy");
    measuredJson["CIELAB"] = monitor::colorToJson(lab, "Lab");
    pocketjson::Value record;
    record["patch"] = patchJson;
    record["reference"] = referenceJson(target);
    record["measured"] = measuredJson;

    std::ostringstream line;
    line << "RGB(" << target.R << ", " << target.G << ", " << target.B << "), XYZ(" << measured.X << ", "
         << measured.Y << ", " << measured.Z << ")";
    rgbvalidation::Logger::Instance().log(kLogInfo, line.str());
    return record;
}

// Works on the finished records in place, reading both colours back from their JSON. The value
// received in second is not put into the record.
void RgbValidator::computeDifferences() {
    for (size_t i = 0; i < m_results.size(); ++i) {
        pocketjson::Value& record = m_results[i];
        colour const reference = colourFromMeasurement(record["reference"]);
        colour const measured = colourFromMeasurement(record["measured"]);
        double dE76 = 0, second = 0, dChroma = 0, dHab = 0, dE94 = 0, dE00 = 0;
        Colour_cieDeltaE(&dE76, &second, &dChroma, &dHab, &reference, &measured, &m_calibrationWhite);
        Colour_cieDeltaE94(&dE94, &reference, &measured, &m_calibrationWhite, 1.0, 1.0, 1.0);
        Colour_cieDeltaE2000(&dE00, &reference, &measured, &m_calibrationWhite);
        record["dE76"] = dE76;
        record["dE94"] = dE94;
        record["dE00"] = dE00;
        record["dHab"] = dHab;
        record["dChroma"] = dChroma;
    }
}

pocketjson::Value RgbValidator::resultJson() {
    pocketjson::Value out;
    out["basicData"] = createBasicData(Executor{}, m_serial, m_product, m_sensor, m_correctionKind, m_usedWhite);
    out["measurementData"] = m_results;
    return out;
}

void RgbValidator::calculateReferences() {
    // The model is read even when there are no patches, so a bad profile is reported in that case
    // too.
    ProfileModel model;
    readProfileModel(model);
    cmsHTRANSFORM transform = nullptr;
    if (!createTransform(&transform))
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to create CMS transform.");
    // Frees the transform on each way out, including the throw from within the loop.
    struct Deleter {
        cmsHTRANSFORM t;
        ~Deleter() { cmsDeleteTransform(t); }
    } deleter{transform};
    Matrix matrix = Matrix::identity(3);
    readAdaptationMatrix(matrix);
    for (size_t i = 0; i < m_patches.size(); ++i) {
        int32_t const result = calculateReference(m_patches[i], model.luminance, transform, matrix);
        // Negative results are errors; zero and positive ones let the loop go on.
        if (result < 0) checkMmError(result, "Calculate ideal patch value.");
    }
}

// Besides supplying the luminance, this is the gate for the profile: a curve or colorant that is
// refused here ends the run before a transform is made.
void RgbValidator::readProfileModel(ProfileModel& model) {
    OpenProfile profile(m_profilePath);
    for (int32_t c = 0; c < 3; ++c)
        if (readToneCurve(profile.handle(), c, model.curves[c]) != 0)
            throwProfile("Get validation target from ICCProfile.");
    if (readProfileColorants(profile.handle(), model.red, model.green, model.blue, model.white, model.luminance) != 0)
        throwProfile("Get validation target from ICCProfile.");
}

bool RgbValidator::createTransform(cmsHTRANSFORM* transform) {
    std::vector<uint8_t> const bytes = readFileData(Path(m_profilePath));
    cmsHPROFILE source = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM made = nullptr;
    if (source && xyz)
        made = cmsCreateTransform(source, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    // A Little CMS transform does not need its profiles once it exists, so both are closed here
    // whether or not it was made. If either profile failed to open, made is still null and the
    // caller throws.
    if (source) cmsCloseProfile(source);
    if (xyz) cmsCloseProfile(xyz);
    *transform = made;
    return made != nullptr;
}

void RgbValidator::readAdaptationMatrix(Matrix& matrix) {
    OpenProfile profile(m_profilePath);
    // The qualifier is needed because this method hides the free function of the same name.
    // Without usable tags the identity leaves the colours unadapted.
    if (tw7::readAdaptationMatrix(profile.handle(), matrix) != 0) matrix = Matrix::identity(3);
}

int32_t RgbValidator::calculateReference(pocketjson::Value& patch, double luminance, cmsHTRANSFORM transform,
                                         Matrix const& matrix) {
    colour const rgb = monitor::colorFromJson(patch["RGB"]);
    double const in[3] = {rgb.R, rgb.G, rgb.B};
    double out[3] = {0, 0, 0};
    cmsDoTransform(transform, in, out, 1);
    // The matrix leads from the display's white to the profile's D50, so its inverse brings the
    // colour back to the display's white.
    Matrix const v = matrix.inverse() * column(out[0], out[1], out[2]);
    double L = luminance;
    // A profile without a luminance tag gives 0 here, and the calibration white's Y takes its
    // place. With L = 120, a relative Y of 0.5 becomes 60.
    if (std::fabs(L) < 0.001) L = m_calibrationWhite.Y;
    colour c{};
    c.X = L * v(0, 0);
    c.Y = L * v(1, 0);
    c.Z = L * v(2, 0);
    // Chromaticity divides by X + Y + Z, which is 0 for pure black. Such a colour skips the step
    // and keeps x and y at 0.
    if (c.X != 0 || c.Y != 0 || c.Z != 0) {
        int32_t const xy = Colour_XYZ2Yxy_UsingOneStruct(&c);
        if (xy < 0) return xy;
    }
    colour lab{};
    int32_t const status = Colour_XYZ2Lab(&lab, &c, &m_calibrationWhite);
    if (status < 0) return status;
    patch["XYZ"] = monitor::colorToJson(c, "XYZxy");
    patch["CIELAB"] = monitor::colorToJson(lab, "Lab");
    return status;
}

// Returns 0 on success and 1 on refusal, and fills the curve only on success. The kind tells which
// members count: 0 a plain gamma, 1 a table, 2 a parametric function.
int32_t readToneCurve(int32_t profile, int32_t channel, ProfileToneCurve& curve) {
    TrcCalls const& calls = kTrc[channel];
    uint32_t count = 0, type = 0;
    if (calls.info(profile, &count, &type) != 0) return 1;
    if (type == kParametricType) {
        // The count comes from the file and params has room for 7, so this check has to precede
        // the read.
        if (count > 7) return 1;
        double params[7] = {};
        uint16_t function = 0;
        if (calls.params(profile, &function, params) != 0) return 1;
        curve.kind = 2;
        curve.functionType = function;
        curve.gamma = params[0];
        // The first parameter is the gamma, the rest go here: a count of 3 stores params[1] and
        // params[2]. With a count of 0 the range is empty.
        curve.params.assign(params + (count > 0 ? 1 : 0), params + count);
        return 0;
    }
    double gamma = 0;
    // A successful read means a plain gamma; a failure leads on to the sampled table.
    if (calls.gamma(profile, &gamma) == 0) {
        curve.kind = 0;
        curve.gamma = gamma;
        return 0;
    }
    // Asks for a power of two from 64 up to the bound: 1024 & 1023 is 0 and passes, 100 & 99 is 96
    // and is refused. It stands before the allocation, so the file's count cannot demand more
    // memory than the bound allows.
    if (count < 64 || count > kMaxToneCurveEntries || (count & (count - 1)) != 0) return 1;
    std::vector<double> entries(count);
    if (calls.entries(profile, entries.data()) != 0) return 1;
    double top = 0.0, bottom = 1.0;
    for (double e : entries) {
        top = std::max(top, e);
        bottom = std::min(bottom, e);
    }
    // The first entry has to be the lowest and the last the highest, and not all may be 0. Dips in
    // between are not looked for.
    if (top == 0.0 || top != entries.back() || bottom != entries.front()) return 1;
    curve.kind = 1;
    curve.table = std::move(entries);
    return 0;
}

// Prefers the profile's own adaptation tag and otherwise derives a matrix from the white point. If
// neither can be read, it returns the error and leaves the matrix as it was.
int32_t readAdaptationMatrix(int32_t profile, Matrix& matrix) {
    double chad[9];
    if (IccProfGetCHADtag(profile, chad) == 0) {
        matrix = Matrix(chad);
        return 0;
    }
    double X = 0, Y = 0, Z = 0;
    int32_t const read = IccProfGetWTPTtag(profile, &X, &Y, &Z);
    if (read != 0) return read;
    double const bradford[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    Matrix const B(bradford);
    Matrix const s = B * column(X, Y, Z);
    Matrix const d = B * column(0.9642, 1.0, 0.8242);
    // A Bradford adaptation: into cone responses, each scaled from the profile's white to D50, and
    // back. If the white point is D50 already, the three ratios are 1 and the result is the
    // identity.
    matrix = B.inverse() * Matrix::diagonal(d(0, 0) / s(0, 0), d(1, 0) / s(1, 0), d(2, 0) / s(2, 0)) * B;
    return 0;
}

int32_t readProfileColorants(int32_t profile, colour& red, colour& green, colour& blue, colour& white,
                             double& luminance) {
    Matrix adaptation = Matrix::identity(3);
    double chad[9];
    // Kept apart from the matrix, which also exists without the tag, because the white point below
    // is treated differently in the two cases.
    bool const hasChad = IccProfGetCHADtag(profile, chad) == 0;
    if (readAdaptationMatrix(profile, adaptation) != 0) adaptation = Matrix::identity(3);
    Matrix const inverse = adaptation.inverse();
    double factor = 1.0;
    double lumiY = 0;
    if (IccProfGetLUMItag(profile, nullptr, &lumiY, nullptr) == 0) {
        luminance = lumiY;
        factor = lumiY;
    } else {
        // The 0 tells the caller that no luminance is known, while the factor of 1 leaves the
        // colours relative.
        luminance = 0;
    }
    using XyzRead = IccProfError (*)(int32_t, double*, double*, double*);
    XyzRead const reads[3] = {IccProfGetRedXYZtag, IccProfGetGreenXYZtag, IccProfGetBlueXYZtag};
    colour* outs[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c) {
        double X = 0, Y = 0, Z = 0;
        int32_t const read = reads[c](profile, &X, &Y, &Z);
        if (read != 0) return read;
        *outs[c] = adapted(inverse, X, Y, Z, factor);
    }
    double X = 0, Y = 0, Z = 0;
    int32_t const read = IccProfGetWTPTtag(profile, &X, &Y, &Z);
    if (read != 0) return read;
    // With the tag, the stored white is adapted and has to be brought back. Without it, the matrix
    // was derived from this very white, so the inverse would shift a value that was never adapted.
    white = hasChad ? adapted(inverse, X, Y, Z, factor) : adapted(Matrix::identity(3), X, Y, Z, factor);
    return 0;
}

ValidatorRegistry& ValidatorRegistry::instance() {
    static ValidatorRegistry registry;
    return registry;
}

// Inserts only if the key is free, so false means a validator is already registered and stays so.
// The registry does not own the pointer: remove() has to be called before the validator is
// destroyed.
bool ValidatorRegistry::add(std::string const& key, Validator* validator) {
    std::lock_guard guard(m_lock);
    return m_running.emplace(key, validator).second;
}

bool ValidatorRegistry::remove(std::string const& key) {
    std::lock_guard guard(m_lock);
    return m_running.erase(key) != 0;
}

bool ValidatorRegistry::cancel(std::string const& key) {
    std::lock_guard guard(m_lock);
    auto it = m_running.find(key);
    if (it == m_running.end()) return false;
    // Called with the lock held, so remove() on the run's thread waits until the cancel is done
    // and the validator cannot leave the registry in between.
    it->second->cancel();
    return true;
}

// Tells the state at this moment, which may change once the lock is released. To claim a key, rely
// on the result of add(), which checks and inserts under one lock.
bool ValidatorRegistry::contains(std::string const& key) {
    std::lock_guard guard(m_lock);
    return m_running.count(key) != 0;
}

}  // namespace tw7
