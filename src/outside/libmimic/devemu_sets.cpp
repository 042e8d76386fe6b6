// Patch sets for measuring a display and the rules that judge the results
// (the rules are documented in libmimic.h). Pure computation; every call is
// booked in the world's call book like the rest of the share.
#include "devemu_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "libmimic.h"
#include "twsim/world.hpp"

namespace {

using Rgb = std::array<double, 3>;


// Builds the lists of RGB patches to be measured and interprets the measurements that come back in
// the same order. A caller asks for a set's count, fetches its patches and later passes in results
// of five doubles per patch. The sets are rebuilt on each call, and results are tied to patches by
// position alone, so changing the order of a set means changing the code that indexes its results.
// The ahead set decides which kind of list suits the display; the matrix and tone sets supply the
// per-channel ramps.
Rgb grey(double v) { return {v, v, v}; }

Rgb channel(int c, double v) {
    Rgb p{0, 0, 0};
    p[c] = v;
    return p;
}

// LIBMIMIC_DevEmu_GetPatchListType reads these by fixed index: 0 black, 1 to 3 the greys between,
// 4 white, 5 to 7 red, green and blue.
std::vector<Rgb> aheadSet() {
    return {grey(0), grey(64), grey(128), grey(192), grey(255), channel(0, 255), channel(1, 255), channel(2, 255)};
}

// Both variants begin with black and white, as matrixSetRamps expects. The grey one has 5 + 7 = 12
// patches, the other 2 + 3 * 8 = 26; any type other than the grey one gets the latter.
std::vector<Rgb> matrixSet(int32_t type) {
    std::vector<Rgb> set = {grey(0), grey(255), channel(0, 255), channel(1, 255), channel(2, 255)};
    if (type == LIBMIMIC_LIST_MATRIX_GRAY) {
        for (int k = 1; k <= 7; ++k) set.push_back(grey(32.0 * k));
        return set;
    }
    // Drops the three full channels again, because each ramp below ends with its own: 32 * 8 = 256
    // is capped to 255.
    set.resize(2);
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k <= 8; ++k) set.push_back(channel(c, std::min(255.0, 32.0 * k)));
    return set;
}

// Steps of 5 reach exactly 255 at step 51.
constexpr int kToneSteps = 51;

// Black is shared by the three ramps, giving 1 + 3 * 51 = 154 patches. Step k of channel c sits at
// index c * 51 + k, which ramp depends on.
std::vector<Rgb> toneSet() {
    std::vector<Rgb> set = {grey(0)};
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k <= kToneSteps; ++k) set.push_back(channel(c, 5.0 * k));
    return set;
}

int32_t countOf(std::vector<Rgb> const& set, int32_t* count) {
    if (!count) return LIBMIMIC_E_INVALIDARG;
    *count = static_cast<int32_t>(set.size());
    return LIBMIMIC_OK;
}

// The count is in patches, so the buffer must hold three times as many doubles. It has to equal
// the set's size; a larger buffer is refused too, and nothing is written.
int32_t fill(std::vector<Rgb> const& set, double* patches, int32_t count) {
    if (!patches || count != static_cast<int32_t>(set.size())) return LIBMIMIC_E_INVALIDARG;
    for (Rgb const& p : set) {
        *patches++ = p[0];
        *patches++ = p[1];
        *patches++ = p[2];
    }
    return LIBMIMIC_OK;
}

// Each patch takes five doubles, of which members 0 to 2 are read here as X, Y and Z. Y of patch 4
// is element 4 * 5 + 1 = 21.
double at(double const* results, int index, int member) { return results[static_cast<size_t>(index) * 5 + member]; }

// Y of channel c's tone ramp, black first.
std::vector<double> ramp(double const* results, int c) {
    std::vector<double> y = {at(results, 0, 1)};
    // For channel 2 and step 51 the index is 2 * 51 + 51 = 153, the last patch of the set.
    for (int k = 1; k <= kToneSteps; ++k) y.push_back(at(results, c * kToneSteps + k, 1));
    return y;
}

// A ramp that does not end above its black gives no range to judge by; the checks below divide by
// that range or take a share of it.
bool determined(std::vector<double> const& y) { return std::isfinite(y.back()) && y.back() > y.front(); }

// Answers 3 for an undetermined ramp, 1 when a step falls by more than 0.5 % of the range, and 0
// otherwise. With a range of 100, a fall from 60 to 59.4 counts, one to 59.6 is taken as noise.
int32_t toneJump(std::vector<double> const& y) {
    if (!determined(y)) return 3;
    double const top = y.back() - y.front();
    for (size_t k = 1; k < y.size(); ++k)
        if (y[k] < y[k - 1] - 0.005 * top) return 1;
    return 0;
}

// Rise of the last five steps over an even ramp's: below 0.2 the top clips.
double highlightRatio(std::vector<double> const& y) {
    double const top = y.back() - y.front();
    double const lastFive = y.back() - y[y.size() - 6];
    // A ramp has 52 values and thus 51 steps. For a range of 102 an even ramp rises 10 over five
    // steps, so a measured rise of 1.5 gives 0.15. The caller must have checked determined first,
    // or even could be zero.
    double const even = top * 5.0 / static_cast<double>(y.size() - 1);
    return lastFive / even;
}

}  // namespace

namespace mimic {

bool isMatrixSet(int32_t type) { return type == LIBMIMIC_LIST_MATRIX_GRAY || type == LIBMIMIC_LIST_MATRIX_RGB; }

int32_t matrixSetCount(int32_t type, int32_t* count) { return countOf(matrixSet(type), count); }

int32_t matrixSetPatches(int32_t type, double* patches, int32_t count) {
    return fill(matrixSet(type), patches, count);
}

// Turns the results of a matrix set into black, white, the three full channels and one curve per
// channel of drive 0..1 against Y. Returns false before touching any output when the count does
// not fit the set.
bool matrixSetRamps(int32_t type, double const* results, int32_t count, Xyz& black, Xyz& white,
                    std::array<Xyz, 3>& full, std::array<std::vector<std::pair<double, double>>, 3>& ramps) {
    std::vector<Rgb> const set = matrixSet(type);
    if (!results || count != static_cast<int32_t>(set.size())) return false;
    auto xyz = [&](size_t i) { return Xyz{at(results, int(i), 0), at(results, int(i), 1), at(results, int(i), 2)}; };
    black = xyz(0);
    white = xyz(1);
    for (int c = 0; c < 3; ++c) {
        // The loop below skips patch 0, so each curve gets its black point here.
        ramps[c] = {{0.0, black.Y}};
        full[c] = black;
    }
    for (size_t i = 2; i < set.size(); ++i) {
        Rgb const& p = set[i];
        bool const isGrey = p[0] == p[1] && p[1] == p[2];
        for (int c = 0; c < 3; ++c) {
            // True for a patch that drives this channel and neither of the others.
            bool const alone = p[c] > 0 && p[(c + 1) % 3] == 0 && p[(c + 2) % 3] == 0;
            if (alone && p[c] == 255) full[c] = xyz(i);
            // One grey curve for all channels in the grey set; each channel's own in the other.
            if ((type == LIBMIMIC_LIST_MATRIX_GRAY && isGrey) || (type == LIBMIMIC_LIST_MATRIX_RGB && alone))
                ramps[c].push_back({p[c] / 255.0, xyz(i).Y});
        }
    }
    for (int c = 0; c < 3; ++c) {
        // White is patch 1, which the loop also skips, so the grey curves get their end point
        // here. Either type ends up with nine points per channel.
        if (type == LIBMIMIC_LIST_MATRIX_GRAY) ramps[c].push_back({1.0, white.Y});
        // Pairs compare by drive first, so each curve ascends in drive whatever the order of the
        // patches.
        std::sort(ramps[c].begin(), ramps[c].end());
    }
    return true;
}

bool toneSetRamps(double const* results, int32_t count, std::array<std::vector<std::pair<double, double>>, 3>& ramps) {
    if (!results || count != kToneSetSize) return false;
    for (int c = 0; c < 3; ++c) {
        std::vector<double> const y = ramp(results, c);
        ramps[c].clear();
        // Step k has the drive 5k / 255, so the 52 points run from 0 to 1.
        for (size_t k = 0; k < y.size(); ++k) ramps[c].push_back({5.0 * k / 255.0, y[k]});
    }
    return true;
}

}  // namespace mimic

extern "C" {

int32_t LIBMIMIC_DevEmu_GetNumAheadMeasurePatch(int32_t* count) {
    MIMIC_ENTER(count);
    return countOf(aheadSet(), count);
}

int32_t LIBMIMIC_DevEmu_GetAheadMeasurePatchList(double* patches, int32_t count) {
    MIMIC_ENTER(patches, count);
    return fill(aheadSet(), patches, count);
}

int32_t LIBMIMIC_DevEmu_GetNumToneMeasurePatch(int32_t* count) {
    MIMIC_ENTER(count);
    return countOf(toneSet(), count);
}

int32_t LIBMIMIC_DevEmu_GetToneMeasurePatchList(double* patches, int32_t count) {
    MIMIC_ENTER(patches, count);
    return fill(toneSet(), patches, count);
}

// Chooses the list in two stages: a display whose channels do not add up to white needs the LUT
// list; otherwise the greys decide between one shared curve and one per channel.
int32_t LIBMIMIC_DevEmu_GetPatchListType(double const* results, int32_t count, int32_t* type) {
    MIMIC_ENTER(results, count, type);
    if (!results || !type || count != static_cast<int32_t>(aheadSet().size())) return LIBMIMIC_E_INVALIDARG;
    auto xyz = [&](int i) { return std::array<double, 3>{at(results, i, 0), at(results, i, 1), at(results, i, 2)}; };
    auto const black = xyz(0), white = xyz(4), red = xyz(5), green = xyz(6), blue = xyz(7);
    for (int m = 0; m < 3; ++m) {
        // Each primary includes the black level, so the sum holds it three times and white only
        // once; two are taken off. With black 1 and primaries 21, 71 and 9 the sum is 99, which
        // must lie within 3 % of white.
        double const sum = red[m] + green[m] + blue[m] - 2 * black[m];
        // Written as a negated comparison so that a NaN result also ends in the LUT list.
        if (!(std::fabs(sum - white[m]) <= 0.03 * std::fabs(white[m]))) {
            *type = LIBMIMIC_LIST_LUT;
            return LIBMIMIC_OK;
        }
    }
    auto chroma = [&](int i) {
        auto c = xyz(i);
        double const s = c[0] + c[1] + c[2];
        // A sum that is not positive gives 0, 0 and avoids the division.
        return std::array<double, 2>{s > 0 ? c[0] / s : 0, s > 0 ? c[1] / s : 0};
    };
    auto const w = chroma(4);
    bool tracks = true;
    // The greys 64, 128 and 192; each must keep x and y within 0.005 of white's for one grey curve
    // to serve all channels.
    for (int i = 1; i <= 3; ++i) {
        auto const g = chroma(i);
        if (std::fabs(g[0] - w[0]) > 0.005 || std::fabs(g[1] - w[1]) > 0.005) tracks = false;
    }
    *type = tracks ? LIBMIMIC_LIST_MATRIX_GRAY : LIBMIMIC_LIST_MATRIX_RGB;
    return LIBMIMIC_OK;
}

// Each channel is judged by itself, so one undetermined ramp does not spoil the answers for the
// others.
int32_t LIBMIMIC_DevEmu_CheckToneCurveType(double const* results, int32_t count, int32_t* red, int32_t* green,
                                           int32_t* blue) {
    MIMIC_ENTER(results, count, red, green, blue);
    if (!results || !red || !green || !blue || count != static_cast<int32_t>(toneSet().size()))
        return LIBMIMIC_E_INVALIDARG;
    int32_t* out[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) *out[c] = toneJump(ramp(results, c));
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_DevEmu_CheckHighlightType(double const* results, int32_t count, int32_t* redType,
                                           double* redValue, int32_t* greenType, double* greenValue,
                                           int32_t* blueType, double* blueValue) {
    MIMIC_ENTER(results, count, redType, redValue, greenType, greenValue, blueType, blueValue);
    // The type pointers are required, while the value pointers may be null when only the verdict
    // is wanted.
    if (!results || !redType || !greenType || !blueType || count != static_cast<int32_t>(toneSet().size()))
        return LIBMIMIC_E_INVALIDARG;
    int32_t* types[3] = {redType, greenType, blueType};
    double* values[3] = {redValue, greenValue, blueValue};
    for (int c = 0; c < 3; ++c) {
        auto const y = ramp(results, c);
        // Type 2 means undetermined. The channel's value is then left unwritten, so a caller must
        // look at the type before using it.
        if (!determined(y)) {
            *types[c] = 2;
            continue;
        }
        double const ratio = highlightRatio(y);
        *types[c] = ratio < 0.2 ? 1 : 0;
        if (values[c]) *values[c] = ratio;
    }
    return LIBMIMIC_OK;
}

}  // extern "C"
