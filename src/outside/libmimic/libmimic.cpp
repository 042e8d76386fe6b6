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


bool validGrid(int32_t const* grid) {
    if (!grid) return false;
    for (int c = 0; c < 3; ++c)
        if (grid[c] < 2 || grid[c] > 255) return false;
    return true;
}

int32_t patchCount(int32_t const* grid) { return grid[0] * grid[1] * grid[2]; }

bool sameGrid(int32_t const* a, int32_t const* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

int32_t indexOf(int32_t const* grid, int32_t r, int32_t g, int32_t b) { return (r * grid[1] + g) * grid[2] + b; }

struct XYZ {
    double X, Y, Z;
};

XYZ resultAt(double const* results, int32_t index) {
    double const* p = results + static_cast<size_t>(index) * 5;
    return {p[0], p[1], p[2]};
}

// (XYZ - offset) / white Y, adapted from the white to D50.
XYZ adapted(XYZ c, XYZ offset, XYZ white) {
    XYZ out{};
    IccProfMeasuredXYZToAdaptedXYZByBradford(c.X, c.Y, c.Z, offset.X, offset.Y, offset.Z, white.X, white.Y,
                                             white.Z, &out.X, &out.Y, &out.Z);
    return out;
}

}  // namespace

extern "C" {

int32_t LIBMIMIC_DevEmu_GetNumPatch(int32_t const* grid, int32_t flags, int32_t* count) {
    MIMIC_ENTER(side(grid, 0), side(grid, 1), side(grid, 2), flags, count);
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
    for (int32_t r = 0; r < grid[0]; ++r)
        for (int32_t g = 0; g < grid[1]; ++g)
            for (int32_t b = 0; b < grid[2]; ++b) {
                *out++ = r * 255.0 / (grid[0] - 1);
                *out++ = g * 255.0 / (grid[1] - 1);
                *out++ = b * 255.0 / (grid[2] - 1);
            }
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_DevEmu_AppendLUTBaseTag(int32_t profile, int32_t const* patchGrid, int32_t const* lutGrid,
                                         int32_t flags, int32_t const* resultGrid, double const* results,
                                         int32_t count) {
    MIMIC_ENTER(profile, side(patchGrid, 0), side(lutGrid, 0), flags, side(resultGrid, 0), results, count);
    if (!validGrid(patchGrid) || !validGrid(lutGrid) || !validGrid(resultGrid) || !results || flags != 0 ||
        !sameGrid(patchGrid, lutGrid) || !sameGrid(patchGrid, resultGrid) || count != patchCount(patchGrid) ||
        patchGrid[0] != patchGrid[1] || patchGrid[1] != patchGrid[2])  // lut16 has one grid size
        return LIBMIMIC_E_INVALIDARG;
    XYZ const white = resultAt(results, count - 1);
    if (white.Y <= 0) return LIBMIMIC_E_INVALIDARG;
    if (IccProfSetAToB0TagBasic(profile, 3, patchGrid, 3, IccProfStrToSig("mft2"), 2) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    std::vector<double> clut(static_cast<size_t>(count) * 3);
    for (int32_t i = 0; i < count; ++i) {
        XYZ const c = adapted(resultAt(results, i), {0, 0, 0}, white);
        clut[static_cast<size_t>(i) * 3] = std::clamp(c.X, 0.0, 1.99997);
        clut[static_cast<size_t>(i) * 3 + 1] = std::clamp(c.Y, 0.0, 1.99997);
        clut[static_cast<size_t>(i) * 3 + 2] = std::clamp(c.Z, 0.0, 1.99997);
    }
    if (IccProfSetAToB0TagCLUTEntriesInLutType(profile, IccProfStrToSig("XYZ "), clut.data()) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    return LIBMIMIC_OK;
}

int32_t LIBMIMIC_DevEmu_AppendMatrixBaseTagUseToneData(int32_t profile, int32_t flags, int32_t const* grid,
                                                       double const* results, int32_t count, int32_t blackOffset,
                                                       int32_t reserved) {
    MIMIC_ENTER(profile, flags, side(grid, 0), side(grid, 1), side(grid, 2), results, count, blackOffset, reserved);
    if (!validGrid(grid) || !results || flags != 0 || reserved != 0 || count != patchCount(grid))
        return LIBMIMIC_E_INVALIDARG;
    XYZ const white = resultAt(results, count - 1);
    XYZ const black = resultAt(results, 0);
    if (white.Y <= 0) return LIBMIMIC_E_INVALIDARG;
    int32_t const last[3] = {grid[0] - 1, grid[1] - 1, grid[2] - 1};
    auto ramp = [&](int channel, int32_t step) {
        int32_t rgb[3] = {0, 0, 0};
        rgb[channel] = step;
        return resultAt(results, indexOf(grid, rgb[0], rgb[1], rgb[2]));
    };
    using XyzSetter = IccProfError (*)(int32_t, double, double, double);
    using TrcSetter = IccProfError (*)(int32_t, int32_t, double const*);
    XyzSetter const colorants[3] = {IccProfSetRedXYZtag, IccProfSetGreenXYZtag, IccProfSetBlueXYZtag};
    TrcSetter const curves[3] = {IccProfSetRedTRCtagEntries, IccProfSetGreenTRCtagEntries,
                                 IccProfSetBlueTRCtagEntries};
    for (int c = 0; c < 3; ++c) {
        XYZ const full = ramp(c, last[c]);
        XYZ const a = adapted(full, black, white);
        if (colorants[c](profile, std::clamp(a.X, -1.0, 2.0), std::clamp(a.Y, 0.0, 1.0), std::clamp(a.Z, -1.0, 2.0)) !=
            IccProfSuccess)
            return LIBMIMIC_E_FAIL;
        double const base = blackOffset ? black.Y : 0.0;
        double const span = full.Y - base;
        if (span <= 0) return LIBMIMIC_E_INVALIDARG;
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i) {
            double const pos = i / 255.0 * last[c];
            int32_t const lo = std::min(static_cast<int32_t>(pos), last[c] - 1);
            double const t = pos - lo;
            double const y = ramp(c, lo).Y * (1 - t) + ramp(c, lo + 1).Y * t;
            table[i] = std::clamp((y - base) / span, 0.0, 1.0);
        }
        if (curves[c](profile, 256, table.data()) != IccProfSuccess) return LIBMIMIC_E_FAIL;
    }
    return LIBMIMIC_OK;
}

}  // extern "C"
