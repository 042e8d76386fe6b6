// The numbers of a manual adjustment: how many progress steps a run shows,
// which tone-curve phases it runs, the CIE L* and PQ target curves, the
// control points, the iterative correction of the front LUT from readings,
// the interpolation between corrected control points, and the direct
// rebuild of the front LUT for a fixed gamma. Runs on the run's thread.
// Monitor and sensor failures, and a cancel, are raised as
// tw7::MmErrorException; primaries without luminance as std::runtime_error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "measurements.h"
#include "monitor/matrix.h"

namespace tw7::manual_adj {

// Called with (phase, current, total) as a run goes on.
class IManualAdjusteDelegate {
public:
    virtual void progress(uint32_t phase, uint32_t current, uint32_t total) = 0;

protected:
    ~IManualAdjusteDelegate() = default;
};

enum GammaType : int32_t { kGammaStandard = 0, kGammaValue = 1, kGammaLStar = 2, kGammaLut = 3 };
enum Policy : int32_t { kGrayBalance = 0, kStandardPolicy = 1, kFixedGamma = 2 };

// The texts of the target model; another text throws std::invalid_argument.
int32_t gammaTypeIndex(pocketjson::Value const& gamma);
int32_t calibrationPolicyIndex(pocketjson::Value const& policy);

struct Conditions {
    bool lStarAdjust = false, pqAdjust = false, lStarFixed = false, pqFixed = false;
};
Conditions conditionsFor(pocketjson::Value const& gamma, int32_t policy);

uint32_t countProgressSteps(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                            int32_t policy);

// 2^depth entries.
std::vector<double> lStarTargetCurve(double Yw, double Yk, uint32_t depth);
std::vector<double> pqTargetCurve(double Yw, uint32_t depth);
// Entries at the clipping level (within one epsilon of 1) become 32768.
void markClippedEntries(std::vector<double>& curve);
std::vector<uint32_t> lStarControlPoints(uint32_t depth);
std::vector<uint32_t> pqControlPoints(std::vector<double> const& curve);
std::vector<double> interpolateBetweenControlPoints(std::vector<uint32_t> const& sorted, std::vector<double> const& t,
                                                    std::vector<double> const& channel);
Matrix primariesToDriveMatrix(colour const& red, colour const& green, colour const& blue, colour const& white);
Matrix normalisedColourMatrix(std::string const& serial, std::string const& product);

using TargetCurve = std::function<std::vector<double>(colour const& white, colour const& black)>;
using Selector = std::function<std::vector<uint32_t>(std::vector<double> const& curve)>;
using Interpolator = std::function<std::vector<double>(std::vector<uint32_t> const&, std::vector<double> const&,
                                                       std::vector<double> const&)>;

// The front LUT's size at the depth; 0x80000001 unless it is 2^depth (the
// curves and control points have 2^depth entries).
uint32_t frontLutSize(std::string const& serial, std::string const& product, uint32_t depth);

int32_t adjustToneCurve(RunState const& state, std::string const& serial, std::string const& product, GDHandle sensor,
                        uint32_t depth, TargetCurve const& target, Selector const& selector,
                        Interpolator const& interpolator);
int32_t rebuildFrontLut(std::string const& serial, std::string const& product, uint32_t depth, double Yw, double Yk,
                        std::function<std::vector<double>(double, double)> const& curve);

// Marks shared with the run.
struct Progress {
    uint32_t counter = 0;
    uint32_t total = 0;
    bool lutModified = false;
    colour pqWhite{};
};

void adjustGamma(RunState const& state, IManualAdjusteDelegate& delegate, std::string const& serial,
                 std::string const& product, pocketjson::Value const& gamma, int32_t policy, GDHandle sensor,
                 uint32_t depth, Progress& progress);
void applyFixedGamma(RunState const& state, IManualAdjusteDelegate& delegate, std::string const& serial,
                     std::string const& product, pocketjson::Value const& gamma, int32_t policy, uint32_t depth,
                     colour const& white, colour const& black, Progress& progress);

}  // namespace tw7::manual_adj
