// The device emulation share over IccWrap: patch grids and the profile tags
// made from the patches' measured (or computed) colours.
#include "libmimic.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include <iccwrap/IccWrap.h>

#include "devemu_sets.h"
#include "twsim/world.hpp"

namespace {

// Each call goes into the world's call book with its grid (-1 for a null
// grid), and answers a result injected for it; the work itself needs no world.
int32_t side(int32_t const* grid, int c) { return grid ? grid[c] : -1; }


// Two points are the least because patch values divide by n - 1. The upper limit keeps the product
// of the sides within int32_t: 255^3 is 16581375. Callers test this first in their conditions,
// since patchCount and sameGrid read the grid without a null check.
bool validGrid(int32_t const* grid) {
    if (!grid) return false;
    for (int c = 0; c < 3; ++c)
        if (grid[c] < 2 || grid[c] > 255) return false;
    return true;
}

int32_t patchCount(int32_t const* grid) { return grid[0] * grid[1] * grid[2]; }

bool sameGrid(int32_t const* a, int32_t const* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Must match the loop order of LIBMIMIC_DevEmu_GetPatchList. With 17 points per channel, (1, 2, 3)
// is (1 * 17 + 2) * 17 + 3 = 326.
int32_t indexOf(int32_t const* grid, int32_t r, int32_t g, int32_t b) { return (r * grid[1] + g) * grid[2] + b; }

using XYZ = mimic::Xyz;

XYZ resultAt(double const* results, int32_t index) {
    double const* p = results + static_cast<size_t>(index) * 5;
    return {p[0], p[1], p[2]};
}

// (XYZ - offset) / white Y, adapted from the white to D50.
XYZ adapted(XYZ c, XYZ offset, XYZ white) {
    XYZ out{};
    // A zero offset keeps the display's black in the colour, as writeA2B0 wants for its table; the
    // matrix tags pass the black patch to take it out.
    IccProfMeasuredXYZToAdaptedXYZByBradford(c.X, c.Y, c.Z, offset.X, offset.Y, offset.Z, white.X, white.Y,
                                             white.Z, &out.X, &out.Y, &out.Z);
    return out;
}

}  // namespace

extern "C" {

int32_t LIBMIMIC_DevEmu_GetNumPatch(int32_t const* grid, int32_t flags, int32_t* count) {
    // An injected result returns here, before any argument is checked, so even invalid arguments
    // can get it.
    MIMIC_ENTER(side(grid, 0), side(grid, 1), side(grid, 2), flags, count);
    // The matrix sets come with a null grid, so they have to branch off before validGrid would
    // refuse it.
    if (mimic::isMatrixSet(flags)) return mimic::matrixSetCount(flags, count);
    if (!validGrid(grid) || !count || flags != 0) return LIBMIMIC_E_INVALIDARG;
    *count = patchCount(grid);
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_DevEmu_GetPatchList(int32_t const* grid, int32_t flags, double* patches, int32_t count) {
    MIMIC_ENTER(side(grid, 0), side(grid, 1), side(grid, 2), flags, patches, count);
    if (mimic::isMatrixSet(flags)) return mimic::matrixSetPatches(flags, patches, count);
    if (!validGrid(grid) || !patches || flags != 0 || count != patchCount(grid)) return LIBMIMIC_E_INVALIDARG;
    double* out = patches;
    // The last patch is full red, green and blue, which is why the white is read at count - 1.
    // With 17 points a step is 15.9375, and step 16 gives exactly 255.
    for (int32_t r = 0; r < grid[0]; ++r)
        for (int32_t g = 0; g < grid[1]; ++g)
            for (int32_t b = 0; b < grid[2]; ++b) {
                *out++ = r * 255.0 / (grid[0] - 1);
                *out++ = g * 255.0 / (grid[1] - 1);
                *out++ = b * 255.0 / (grid[2] - 1);
            }
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_DevEmu_AppendLUTBaseTagUseToneData(int32_t profile, int32_t const* patchGrid,
                                                    int32_t const* b2aGrid, int32_t const* lutGrid,
                                                    int32_t const* resultGrid, double const* results, int32_t count,
                                                    double const* toneResults, int32_t toneCount) {
    MIMIC_ENTER(profile, side(patchGrid, 0), side(b2aGrid, 0), side(lutGrid, 0), side(resultGrid, 0), results, count,
                toneResults, toneCount);
    if (!validGrid(b2aGrid) || b2aGrid[0] != b2aGrid[1] || b2aGrid[1] != b2aGrid[2] ||
        (!toneResults && toneCount != 0) || (toneResults && toneCount != mimic::kToneSetSize))
        return LIBMIMIC_E_INVALIDARG;
    std::vector<double> clut;
    // This call also checks patchGrid and results, so patchGrid[0] may be read only after it
    // succeeds. The CLUT comes back as stored, clamping included, so that B2A0 inverts what the
    // profile holds. If writeB2A0 then fails, the new A2B0 stays in the profile.
    if (int32_t const r = mimic::writeA2B0(profile, patchGrid, lutGrid ? lutGrid : patchGrid, 0, resultGrid, results,
                                           count, &clut);
        r != LIBMIMIC_OK)
        return r;
    return mimic::writeB2A0(profile, patchGrid[0], clut, b2aGrid[0]);
}

int32_t LIBMIMIC_DevEmu_AppendLUTBaseTag(int32_t profile, int32_t const* patchGrid, int32_t const* lutGrid,
                                         int32_t flags, int32_t const* resultGrid, double const* results,
                                         int32_t count) {
    MIMIC_ENTER(profile, side(patchGrid, 0), side(lutGrid, 0), flags, side(resultGrid, 0), results, count);
    // A null lutGrid is refused there; only the tone data variant puts the patch grid in its
    // place.
    return mimic::writeA2B0(profile, patchGrid, lutGrid, flags, resultGrid, results, count);
}

}  // extern "C"

namespace mimic {

int32_t writeA2B0(int32_t profile, int32_t const* patchGrid, int32_t const* lutGrid, int32_t flags,
                  int32_t const* resultGrid, double const* results, int32_t count, std::vector<double>* written) {
    if (!validGrid(patchGrid) || !validGrid(lutGrid) || !validGrid(resultGrid) || !results || flags != 0 ||
        !sameGrid(patchGrid, lutGrid) || !sameGrid(patchGrid, resultGrid) || count != patchCount(patchGrid) ||
        patchGrid[0] != patchGrid[1] || patchGrid[1] != patchGrid[2])  // lut16 has one grid size
        return LIBMIMIC_E_INVALIDARG;
    XYZ const white = resultAt(results, count - 1);
    // The white's Y is the divisor of every colour. Testing it before the first IccWrap write
    // keeps the profile untouched by invalid input.
    if (white.Y <= 0) return LIBMIMIC_E_INVALIDARG;
    // The tag gets its type and grid first, and the CLUT call below fills it. A failure there can
    // leave the profile with the changed tag.
    if (IccProfSetAToB0TagBasic(profile, 3, patchGrid, 3, IccProfStrToSig("mft2"), 2) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    std::vector<double> clut(static_cast<size_t>(count) * 3);
    for (int32_t i = 0; i < count; ++i) {
        XYZ const c = adapted(resultAt(results, i), {0, 0, 0}, white);
        // 1.99997 is the top of the 16-bit PCS XYZ encoding, 1 + 32767 / 32768. Values pass 1
        // where a patch is brighter than the white.
        clut[static_cast<size_t>(i) * 3] = std::clamp(c.X, 0.0, 1.99997);
        clut[static_cast<size_t>(i) * 3 + 1] = std::clamp(c.Y, 0.0, 1.99997);
        clut[static_cast<size_t>(i) * 3 + 2] = std::clamp(c.Z, 0.0, 1.99997);
    }
    if (IccProfSetAToB0TagCLUTEntriesInLutType(profile, IccProfStrToSig("XYZ "), clut.data()) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    if (written) *written = std::move(clut);
    return LIBMIMIC_OK;
}

}  // namespace mimic

extern "C" {

// Collects black, white, full channels and ramps from the cube or a matrix set, lets tone results
// replace the ramps, then writes one colorant and one curve per channel. Writing goes channel by
// channel, so a failure at blue leaves the new red and green tags in place.
int32_t LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(int32_t profile, int32_t flags, int32_t const* grid,
                                                       double const* results, int32_t count,
                                                       double const* toneResults, int32_t toneCount) {
    MIMIC_ENTER(profile, flags, side(grid, 0), side(grid, 1), side(grid, 2), results, count, toneResults, toneCount);
    if (!results || (!toneResults && toneCount != 0)) return LIBMIMIC_E_INVALIDARG;
    // The display as the patches show it: black, white, each channel's full
    // patch and its ramp of (drive 0..1, Y), black first.
    XYZ black{}, white{};
    std::array<XYZ, 3> full{};
    std::array<std::vector<std::pair<double, double>>, 3> ramps;
    if (flags == 0) {
        if (!validGrid(grid) || count != patchCount(grid)) return LIBMIMIC_E_INVALIDARG;
        black = resultAt(results, 0);
        white = resultAt(results, count - 1);
        for (int c = 0; c < 3; ++c) {
            // The other two channels stay at 0, so the ramp follows one edge of the cube from
            // black. With 17 points, red step 8 is drive 0.5 at index 8 * 289 = 2312.
            int32_t rgb[3] = {0, 0, 0};
            for (int32_t step = 0; step < grid[c]; ++step) {
                rgb[c] = step;
                ramps[c].push_back({step / double(grid[c] - 1), resultAt(results, indexOf(grid, rgb[0], rgb[1], rgb[2])).Y});
            }
            full[c] = resultAt(results, indexOf(grid, c == 0 ? grid[0] - 1 : 0, c == 1 ? grid[1] - 1 : 0,
                                                c == 2 ? grid[2] - 1 : 0));
        }
    } else if (mimic::isMatrixSet(flags)) {
        if (!mimic::matrixSetRamps(flags, results, count, black, white, full, ramps)) return LIBMIMIC_E_INVALIDARG;
    } else {
        return LIBMIMIC_E_INVALIDARG;
    }
    // Only the ramps are replaced; black, white and the full patches still come from the main
    // results. It has to follow the branches above, which fill the ramps themselves.
    if (toneResults && !mimic::toneSetRamps(toneResults, toneCount, ramps)) return LIBMIMIC_E_INVALIDARG;
    if (white.Y <= 0) return LIBMIMIC_E_INVALIDARG;

    using XyzSetter = IccProfError (*)(int32_t, double, double, double);
    using TrcSetter = IccProfError (*)(int32_t, int32_t, double const*);
    XyzSetter const colorants[3] = {IccProfSetRedXYZtag, IccProfSetGreenXYZtag, IccProfSetBlueXYZtag};
    TrcSetter const curves[3] = {IccProfSetRedTRCtagEntries, IccProfSetGreenTRCtagEntries,
                                 IccProfSetBlueTRCtagEntries};
    for (int c = 0; c < 3; ++c) {
        // Each full patch contains the black, so the sum of the three colorants would count it
        // three times if it stayed in.
        XYZ const a = adapted(full[c], black, white);
        if (colorants[c](profile, std::clamp(a.X, -1.0, 2.0), std::clamp(a.Y, 0.0, 1.0), std::clamp(a.Z, -1.0, 2.0)) !=
            IccProfSuccess)
            return LIBMIMIC_E_FAIL;
        auto const& ramp = ramps[c];
        // The interpolation below reads points k and k + 1, so one point is not enough.
        if (ramp.size() < 2) return LIBMIMIC_E_INVALIDARG;
        double const span = ramp.back().second;
        // Written as a negation so that a NaN is refused as well as zero or a negative top.
        if (!(span > 0)) return LIBMIMIC_E_INVALIDARG;
        std::array<double, 256> table{};
        size_t k = 0;
        // Both pos and the drives rise, so k never has to go back; it stops at the last pair of
        // points. With a 17-point ramp, entry 100 is pos 0.392, between 0.375 and 0.4375, so k is
        // 6 and t about 0.27.
        for (int i = 0; i < 256; ++i) {
            double const pos = i / 255.0;
            while (k + 2 < ramp.size() && ramp[k + 1].first < pos) ++k;
            double const x0 = ramp[k].first, x1 = ramp[k + 1].first;
            // Two points at the same drive would divide by zero; the upper one is taken instead.
            double const t = x1 > x0 ? std::clamp((pos - x0) / (x1 - x0), 0.0, 1.0) : 1.0;
            double const y = ramp[k].second * (1 - t) + ramp[k + 1].second * t;
            // Black is not subtracted here, so a cube ramp from 0.3 to 21.6 starts at about 0.014.
            // The clamp holds points that measure brighter than the top at 1.
            table[i] = std::clamp(y / span, 0.0, 1.0);
        }
        if (curves[c](profile, 256, table.data()) != IccProfSuccess) return LIBMIMIC_E_FAIL;
    }
    return LIBMIMIC_OK;
}

}  // extern "C"
