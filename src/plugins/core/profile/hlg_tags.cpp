/*
 * Turns five display colours and an HLG system gamma into the LUT- and matrix-based tags of a
 * profile. appendHlgLutTags gets a patch list from the emulation library, has makeHlgLut compute
 * five values for each patch, and hands that one result array to both tag writers, so the two
 * kinds of tags describe the same colours. makeHlgLut reports failure by code, and check turns it
 * into the thrown error.
 */
#include "profile/hlg_tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <libmimic.h>
#include <pigment/pigment.h>

#include "monitor/json_values.h"
#include "monitor/standard_values.h"
#include "runtime/mm_error.h"

namespace tw7::icc {
namespace {

constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000001);
constexpr size_t kCurveEntries = 1024;

void check(int32_t code, char const* step) { checkMmErrorAs(code, "MonitorMmError", step); }

struct MatrixHandle {
    ColourMatrix* matrix = nullptr;
    // Releases the matrix on each way out of makeHlgLut, including the early returns inside the
    // patch loop.
    ~MatrixHandle() { Colour_ReleaseMatrix(&matrix); }
};

}  // namespace

int32_t makeHlgLut(double g, colour const colours[5], bool reflect, double const* patches, int32_t count,
                   double* out) {
    std::array<colour, 5> c{};
    std::copy(colours, colours + 5, c.begin());
    // Only the first four need chromaticities for the matrix; black at index 4 stays as given
    // because only its Y is read.
    for (int i = 0; i < 4; ++i) Colour_XYZ2Yxy_UsingOneStruct(&c[i]);
    colour const& white = c[3];
    MatrixHandle m;
    if (COLOUR_Get_hMatrix(&m.matrix, 0, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, white.x, white.y) < 0)
        return kInvalidArgument;

    std::array<double, kCurveEntries> curve{};
    json::toDoubleArray(StandardValues::instance().createGammaLut("HLG", kCurveEntries), curve.data(), kCurveEntries);
    double ratio = reflect ? c[4].Y / white.Y : 0.0;
    // A white without luminance gives infinity or NaN. Clamping would turn infinity into a full
    // lift and let NaN through, so both become no lift first.
    if (!std::isfinite(ratio)) ratio = 0.0;
    ratio = std::clamp(ratio, 0.0, 1.0);
    for (double& v : curve) v = (1 - ratio) * v + ratio;

    double const norm = std::pow(12.0, g);
    for (int32_t p = 0; p < count; ++p) {
        double rgb[3];
        for (int ch = 0; ch < 3; ++ch) {
            double const index = std::floor(patches[3 * p + ch] / 255.0 * 1023.0 + 0.5);
            // Written as a negated range so that NaN fails too, before the cast to an index.
            if (!(index >= 0 && index <= 1023)) return kInvalidArgument;
            rgb[ch] = curve[size_t(index)] * 12.0;
        }
        double const ys = 0.2627 * rgb[0] + 0.678 * rgb[1] + 0.0593 * rgb[2];
        // One factor scales all three channels, so their proportions stay. With rgb at 12 each, ys
        // is 12 and 12 / 12 * 12^g / 12^g gives 1.
        for (double& v : rgb) v = ys != 0 ? v / ys * std::pow(ys, g) / norm : 0.0;
        double X = 0, Y = 0, Z = 0;
        if (COLOUR_ConvUsingMatrix(&X, &Y, &Z, m.matrix, rgb[0], rgb[1], rgb[2]) < 0) return kInvalidArgument;
        double const sum = X + Y + Z;
        double* o = out + 5 * size_t(p);
        o[0] = white.Y * X;
        o[1] = white.Y * Y;
        o[2] = white.Y * Z;
        // No light has no chromaticity; NaN would reach the tags.
        o[3] = sum != 0 ? X / sum : 0.0;
        o[4] = sum != 0 ? Y / sum : 0.0;
    }
    return 0;
}

void appendHlgLutTags(int32_t profile, double g, colour const colours[5], bool reflect) {
    int32_t const grid[3] = {kHlgGridPoints, kHlgGridPoints, kHlgGridPoints};
    int32_t count = 0;
    check(LIBMIMIC_DevEmu_GetNumPatch(grid, 0, &count), "Failed to get number of patch.");
    std::vector<double> patches(size_t(std::max(count, 0)) * 3);
    check(LIBMIMIC_DevEmu_GetPatchList(grid, 0, patches.data(), count), "Failed to get patch list.");
    std::vector<double> results(size_t(std::max(count, 0)) * 5);
    check(makeHlgLut(g, colours, reflect, patches.data(), count, results.data()), "Failed to create 3D-LUT for HLG.");
    check(LIBMIMIC_DevEmu_AppendLUTBaseTag(profile, grid, grid, 0, grid, results.data(), count),
          "Failed to append LUT base tag.");
    check(LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(profile, 0, grid, results.data(), count, nullptr, 0),
          "Failed to append matrix base tag use tone data.");
}

}  // namespace tw7::icc
