/*
 * Shapes a monitor's front LUT so that its tone follows an L* or a PQ curve. The gamma and the
 * policy choose between two ways: a loop that measures gray patches, corrects the LUT at control
 * points and interpolates between them, or a rebuild in one pass from a given white and black.
 * Both read the LUT, change it and write it back, and report a start and an end step. Device
 * errors and cancels leave as exceptions, so callers learn from Progress whether the LUT may have
 * been changed.
 */
#include "computations.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "libmmc.h"
#include "libmmc_colour_mode.h"
#include "measurement/patch_display.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7::manual_adj {
namespace {

// Ascending positions of the control points, as shares of the LUT or of its part below clipping.
// They reach to about 60 percent of that range.
constexpr double kFractions[12] = {0.0469, 0.0978, 0.1486, 0.1994, 0.2463, 0.2972,
                                   0.348,  0.3988, 0.4497, 0.5005, 0.5474, 0.5982};
constexpr double kEpsilon = 2.220446049250313e-16;
// Stands in for an entry that has reached 1. Being greater than 1, it lets pqControlPoints find
// where clipping begins.
constexpr double kClipMark = 32768.0;
// Depths whose 2^depth entries a monitor's LUT can have.
constexpr uint32_t kMaxDepth = 16;

void raise(int32_t code) {
    if (!mmSucceeded(code)) throw MmErrorException(code);
}

// A D50 colour of luminance Y, with its chromaticity filled in: d50(100) has X 96.42 and Z 82.49.
colour d50(double Y) {
    colour c{};
    c.X = 0.9642 * Y;
    c.Y = Y;
    c.Z = 0.8249 * Y;
    Colour_XYZ2xy(&c, &c);
    return c;
}

struct Lut {
    std::vector<double> red, green, blue;
};

// The three vectors must hold n entries before the call, as the library writes straight into them.
// Take n from frontLutSize.
Lut readLut(std::string const& serial, std::string const& product, uint32_t depth, uint32_t n) {
    Lut lut{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    raise(MmCtrlGetFrontLUT(serial.c_str(), product.c_str(), depth, lut.red.data(), lut.green.data(), lut.blue.data(),
                            n));
    return lut;
}

void writeLut(std::string const& serial, std::string const& product, uint32_t depth, Lut const& lut) {
    raise(MmCtrlSetFrontLUT(serial.c_str(), product.c_str(), depth, lut.red.data(), lut.green.data(),
                            lut.blue.data(), uint32_t(lut.red.size())));
}

Matrix column(double a, double b, double c) {
    Matrix m(3, 1);
    m(0, 0) = a, m(1, 0) = b, m(2, 0) = c;
    return m;
}

}  // namespace

// A missing or unknown type throws rather than falling back to a default.
int32_t gammaTypeIndex(pocketjson::Value const& gamma) {
    std::string const type = gamma["type"].toString(std::string());
    if (type == "Standard") return kGammaStandard;
    if (type == "Gamma") return kGammaValue;
    if (type == "LStar") return kGammaLStar;
    if (type == "LUT") return kGammaLut;
    throw std::invalid_argument("Invalid Gamma type");
}

int32_t calibrationPolicyIndex(pocketjson::Value const& policy) {
    // A policy that isn't a string is treated as empty text and so ends in the exception below.
    std::string const text = policy.isString() ? policy.toString(std::string()) : std::string();
    if (text == "GrayBalance") return kGrayBalance;
    if (text == "Standard") return kStandardPolicy;
    if (text == "FixedGamma") return kFixedGamma;
    throw std::invalid_argument("Invalid CalibrationPolicy");
}

// At most one of the four flags is set, since the type and the policy each have one value. PQ
// counts only as a Standard gamma with value "PQ" and clipping "Auto"; with other settings both
// gamma steps do nothing.
Conditions conditionsFor(pocketjson::Value const& gamma, int32_t policy) {
    int32_t const type = gammaTypeIndex(gamma);
    bool const pq = type == kGammaStandard && gamma["value"].isString() &&
                    gamma["value"].toString(std::string()) == "PQ" && gamma["pqClipping"].isString() &&
                    gamma["pqClipping"].toString(std::string()) == "Auto";
    Conditions c;
    c.lStarAdjust = policy != kFixedGamma && type == kGammaLStar;
    c.pqAdjust = policy != kFixedGamma && pq;
    c.lStarFixed = policy == kFixedGamma && type == kGammaLStar;
    c.pqFixed = policy == kFixedGamma && pq;
    return c;
}

// Must agree with the progress calls made: the 2 added for a condition are the start and end steps
// of adjustGamma or applyFixedGamma. An LStar gamma on a monitor with self correction gives 4 + 2
// + 2 = 8.
uint32_t countProgressSteps(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                            int32_t policy) {
    Conditions const c = conditionsFor(gamma, policy);
    uint32_t total = 4;
    for (bool b : {c.lStarAdjust, c.pqAdjust, c.lStarFixed, c.pqFixed})
        if (b) total += 2;
    if (MmCtrlSupportedSelfCorrection(serial.c_str(), product.c_str())) total += 2;
    return total;
}

// Spaces the entries evenly in L* between black and white, then scales their luminance so that Yk
// becomes 0 and Yw becomes 1. Yw and Yk must differ, since their difference is the divisor.
std::vector<double> lStarTargetCurve(double Yw, double Yk, uint32_t depth) {
    uint32_t const count = 1u << depth;
    colour const white = d50(Yw), black = d50(Yk);
    colour labW{}, labK{};
    Colour_XYZ2Lab(&labW, &white, &white);
    Colour_XYZ2Lab(&labK, &black, &white);
    std::vector<double> t(count);
    for (uint32_t i = 0; i < count; ++i) {
        double Y;
        // The two ends take the given luminances directly, so rounding in the Lab conversion can't
        // move them off 0 and 1.
        if (i == 0) {
            Y = Yk;
        } else if (i == count - 1) {
            Y = Yw;
        } else {
            double const L = ((count - 1 - i) * labK.L + i * labW.L) / (count - 1);
            // The inverse of L*: a cube above about 8, a straight line below, and the two meet
            // there. L 50 under a white of 100 gives (66 / 116)^3 * 100, about 18.4.
            Y = L > 7.9996247999999985 ? Yw * std::pow((L + 16) / 116, 3) : L * Yw / 903.3;
        }
        t[i] = (Y - Yk) / (Yw - Yk);
    }
    return t;
}

std::vector<double> pqTargetCurve(double Yw, uint32_t depth) {
    std::vector<double> curve(size_t(1) << depth);
    Colour_getPQCurve(curve.data(), uint32_t(curve.size()), Yw);
    return curve;
}

void markClippedEntries(std::vector<double>& curve) {
    for (double& v : curve)
        if (std::fabs(1 - v) < kEpsilon) v = kClipMark;
}

// Rounds to the nearest entry: for depth 10 the first point is 48 (48.03) and the last 613
// (612.56).
std::vector<uint32_t> lStarControlPoints(uint32_t depth) {
    std::vector<uint32_t> points;
    for (double f : kFractions) points.push_back(uint32_t(std::floor(double(1u << depth) * f + 0.5)));
    return points;
}

// Scales the fractions to the first entry above 1, or to the last index if there is none, so the
// points stay below the clipped part. With clipping from entry 700 they run from 33 to 419.
std::vector<uint32_t> pqControlPoints(std::vector<double> const& curve) {
    size_t b = curve.empty() ? 0 : curve.size() - 1;
    for (size_t i = 0; i < curve.size(); ++i)
        if (curve[i] > 1) {
            b = i;
            break;
        }
    std::vector<uint32_t> points;
    for (double f : kFractions) points.push_back(uint32_t(std::round(double(b) * f)));
    return points;
}

// Keeps the channel at the control points and gives the entries between them the shape of t. With
// t going from 0.2 to 0.4 and the channel from 0.3 to 0.7, an entry with t 0.25 becomes 0.4. The
// points must be ascending; repeated ones and ones past the end are skipped.
std::vector<double> interpolateBetweenControlPoints(std::vector<uint32_t> const& sorted, std::vector<double> const& t,
                                                    std::vector<double> const& channel) {
    std::vector<double> result = channel;
    for (size_t n = 1; n < sorted.size(); ++n) {
        uint32_t const s0 = sorted[n - 1], s1 = sorted[n];
        if (s0 == s1 || s1 >= channel.size() || s1 >= t.size()) continue;
        double const span = t[s1] - t[s0];
        if (span == 0) continue;  // a flat stretch of the curve: nothing to spread
        for (uint32_t k = s0 + 1; k < s1; ++k)
            result[k] = std::clamp(channel[s0] + (t[k] - t[s0]) * (channel[s1] - channel[s0]) / span, 0.0, 1.0);
    }
    return result;
}

// The primaries form the columns, scaled so that their luminances add up to that of the white. The
// inverse turns an XYZ difference into the red, green and blue drive that causes it.
Matrix primariesToDriveMatrix(colour const& red, colour const& green, colour const& blue, colour const& white) {
    double const sum = red.Y + green.Y + blue.Y;
    if (sum == 0) throw std::runtime_error("0 divided");
    double const values[9] = {red.X, green.X, blue.X, red.Y, green.Y, blue.Y, red.Z, green.Z, blue.Z};
    return (Matrix(values) * (white.Y / sum)).inverse();
}

Matrix normalisedColourMatrix(std::string const& serial, std::string const& product) {
    uint16_t count = 0;
    raise(MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &count));
    double a[9] = {};
    // Picks the middle matrix: 2 of 5, 1 of 4. The signed arithmetic turns a count of 0 into index
    // 0, where unsigned would wrap to a huge one.
    raise(MmCtrlGetColorMatrix32(serial.c_str(), product.c_str(), uint32_t((int32_t(count) - 1) / 2), a));
    Matrix const A(a);
    Matrix const D = Matrix::diagonal(a[0] + a[1] + a[2], a[3] + a[4] + a[5], a[6] + a[7] + a[8]);
    // Divides each row by its sum, so an equal change of the three channels passes through
    // unchanged: a row 2, 1, 1 becomes 0.5, 0.25, 0.25.
    return D.inverse() * A;
}

// The depth is checked before it is used in a shift. The size must be exactly 2^depth, because the
// target curves have that many entries and are indexed together with the LUT.
uint32_t frontLutSize(std::string const& serial, std::string const& product, uint32_t depth) {
    if (depth == 0 || depth > kMaxDepth) throw MmErrorException(kMmInvalidArgument);
    uint32_t const n = MmCtrlGetFrontLUTSize(serial.c_str(), product.c_str(), depth);
    if (n != (1u << depth)) throw MmErrorException(kMmInvalidArgument);
    return n;
}

int32_t adjustToneCurve(RunState const& state, std::string const& serial, std::string const& product, GDHandle sensor,
                        uint32_t depth, TargetCurve const& target, Selector const& selector,
                        Interpolator const& interpolator) {
    uint32_t const n = frontLutSize(serial, product, depth);
    FullLevelSet set;
    raise(measurePrimaries(serial, product, sensor, state, set));
    Lut lut = readLut(serial, product, depth, n);
    std::vector<double> const t = target(set.white, set.black);
    std::vector<uint32_t> const points = selector(t);
    Matrix const M = primariesToDriveMatrix(set.red, set.green, set.blue, set.white);
    Matrix const E = normalisedColourMatrix(serial, product);
    // Starts with the two ends and gains a point per round, so interpolation runs between points
    // already handled and the ends.
    std::vector<uint32_t> S = {0, n - 1};
    colour reference{};
    reference.X = 96.42, reference.Y = 100, reference.Z = 82.49;
    Colour_XYZ2xy(&reference, &reference);
    double const Yw = set.white.Y, Yk = set.black.Y;
    for (uint32_t i : points) {
        if (i >= n) continue;  // a curve's control point past the LUT
        // Turns the curve value back into a share of the white: with Yw 200, Yk 0.2 and t 0.1 it
        // is 20.18 / 200 = 0.1009. Scaling X, Y and Z by it keeps the white's chromaticity.
        double const r = (Yk + (Yw - Yk) * t[i]) / Yw;
        colour goal{};
        goal.X = set.white.X * r, goal.Y = Yw * r, goal.Z = set.white.Z * r;
        Colour_XYZ2xy(&goal, &goal);
        colour patch{};
        patch.R = patch.G = patch.B = double(i) / n;
        raise(showMeasurementPatch(serial, product, sensor, patch));
        S.push_back(i);
        // The interpolator walks neighbouring pairs and needs them in ascending order.
        std::sort(S.begin(), S.end());
        // The tolerance is tighter above a quarter of the range: at depth 10, entry 256 still gets
        // 0.5 and entry 257 gets 0.3.
        double const threshold = double(i) / double(1u << depth) > 0.25 ? 0.3 : 0.5;
        // Ten corrections at most; a point that is still off then is left as it is, without an
        // error.
        for (int iteration = 0; iteration < 10; ++iteration) {
            if (state.canceling()) throw MmErrorException(kMmCanceled);
            colour measured{};
            raise(measureChecked(serial, product, sensor, patch, state, measured));
            double dE = 0;
            Colour_cieDeltaE(&dE, nullptr, nullptr, nullptr, &goal, &measured, &reference);
            if (dE < threshold) break;
            Matrix const delta = E * (M * column(goal.X - measured.X, goal.Y - measured.Y, goal.Z - measured.Z));
            std::vector<double>* channels[3] = {&lut.red, &lut.green, &lut.blue};
            for (int c = 0; c < 3; ++c) {
                // Takes 70 percent of the computed step to keep the loop from overshooting: 0.5
                // with a delta of 0.1 becomes 0.57.
                double const v = (*channels[c])[i] + 0.7 * delta(c, 0);
                (*channels[c])[i] = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
                *channels[c] = interpolator(S, t, *channels[c]);
            }
            // Written before the next measurement, which has to see the patch through the
            // corrected LUT.
            writeLut(serial, product, depth, lut);
        }
    }
    return 0;
}

int32_t rebuildFrontLut(std::string const& serial, std::string const& product, uint32_t depth, double Yw, double Yk,
                        std::function<std::vector<double>(double, double)> const& curveOf) {
    uint32_t const n = frontLutSize(serial, product, depth);
    Lut lut = readLut(serial, product, depth, n);
    std::vector<double> const curve = curveOf(Yw, Yk);
    for (std::vector<double>* channel : {&lut.red, &lut.green, &lut.blue}) {
        double const c0 = channel->front();
        // Keeps the channel's first entry as its floor and fits the curve between it and 1: with
        // c0 at 0.04, a curve value of 0.5 becomes 0.52. c0 is copied first because the loop
        // overwrites that entry.
        for (size_t i = 0; i < curve.size() && i < channel->size(); ++i) (*channel)[i] = (1 - c0) * curve[i] + c0;
    }
    writeLut(serial, product, depth, lut);
    return 0;
}

void adjustGamma(RunState const& state, IManualAdjusteDelegate& delegate, std::string const& serial,
                 std::string const& product, pocketjson::Value const& gamma, int32_t policy, GDHandle sensor,
                 uint32_t depth, Progress& progress) {
    Conditions const c = conditionsFor(gamma, policy);
    if (c.lStarAdjust) {
        delegate.progress(3, ++progress.counter, progress.total);
        // Set before the work starts, so that a cancel or an error midway still leaves the LUT
        // marked as changed.
        progress.lutModified = true;
        raise(adjustToneCurve(
            state, serial, product, sensor, depth,
            [depth](colour const& w, colour const& k) { return lStarTargetCurve(w.Y, k.Y, depth); },
            [depth](std::vector<double> const&) { return lStarControlPoints(depth); },
            interpolateBetweenControlPoints));
        delegate.progress(4, ++progress.counter, progress.total);
    }
    if (c.pqAdjust) {
        delegate.progress(3, ++progress.counter, progress.total);
        progress.lutModified = true;
        raise(adjustToneCurve(
            state, serial, product, sensor, depth,
            [depth, &progress](colour const& w, colour const&) {
                // Keeps the white measured in this run, the one the PQ curve is built for.
                progress.pqWhite = w;
                std::vector<double> curve = pqTargetCurve(w.Y, depth);
                markClippedEntries(curve);
                return curve;
            },
            pqControlPoints,
            [](std::vector<uint32_t> const& S, std::vector<double> const& t, std::vector<double> const& ch) {
                std::vector<double> out = interpolateBetweenControlPoints(S, t, ch);
                // Interpolation clamps to 1, so entries that reach it have to be marked again
                // before the LUT is written.
                markClippedEntries(out);
                return out;
            }));
        delegate.progress(4, ++progress.counter, progress.total);
    }
}

// The policy of fixed gamma: no sensor is involved, and the curve rests entirely on the white and
// black passed in.
void applyFixedGamma(RunState const&, IManualAdjusteDelegate& delegate, std::string const& serial,
                     std::string const& product, pocketjson::Value const& gamma, int32_t policy, uint32_t depth,
                     colour const& white, colour const& black, Progress& progress) {
    Conditions const c = conditionsFor(gamma, policy);
    if (c.lStarFixed) {
        delegate.progress(7, ++progress.counter, progress.total);
        progress.lutModified = true;
        raise(rebuildFrontLut(serial, product, depth, white.Y, black.Y,
                              [depth](double Yw, double Yk) { return lStarTargetCurve(Yw, Yk, depth); }));
        delegate.progress(8, ++progress.counter, progress.total);
    }
    if (c.pqFixed) {
        delegate.progress(7, ++progress.counter, progress.total);
        progress.lutModified = true;
        raise(rebuildFrontLut(serial, product, depth, white.Y, black.Y, [depth](double Yw, double) {
            std::vector<double> curve = pqTargetCurve(Yw, depth);
            markClippedEntries(curve);
            return curve;
        }));
        // Recorded after the rebuild has succeeded, whereas the measured way records its white
        // before the LUT is corrected.
        progress.pqWhite = white;
        delegate.progress(8, ++progress.counter, progress.total);
    }
}

}  // namespace tw7::manual_adj
