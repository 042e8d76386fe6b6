// The recalculation of the swing sensor's user-proof calibration data: the
// channel drives of the monitor's white and of the target, through the
// primaries' matrix, give the luminance the sensor data is remade for.
#include <array>

#include "libprobe_factory_data.h"
#include "swingprobehelper/swingprobehelper.h"

namespace {

using Vec = std::array<double, 3>;

// Exact zero tests: a value that is not a number passes them.
bool zero(double v) { return v == 0; }

}  // namespace

extern "C" {

// Finds how bright the target white can get when no channel is driven harder than for the
// monitor's white, and remakes the data for a luminance raised to make up for the loss. A null
// output, primaries or target, or a zero where a tested divisor stands, gives 0 before the library
// is called.
int32_t SwingProbeHELPER_RecalcCalibData(colour const* primaries, KMCORR_CALDATA_USERPROOF const* current,
                                         colour const* target, KMCORR_CALDATA_USERPROOF* output) {
    if (!output || !primaries || !target) return 0;
    colour const& white = primaries[3];
    double const Yw = white.Y;
    if (zero(Yw)) return 0;
    double a[3], c[3];
    for (int p = 0; p < 3; ++p) {
        // X and Z of each primary at a luminance of 1. With a row of ones between them they form
        // the matrix from drives to XYZ, so a drive is the luminance that its primary adds.
        a[p] = primaries[p].x / primaries[p].y;
        c[p] = (1 - primaries[p].x - primaries[p].y) / primaries[p].y;
    }
    double const ar = a[0], ag = a[1], ab = a[2], cr = c[0], cg = c[1], cb = c[2];
    double const D = cb * ar + ab * cg + ag * cr - cg * ar - cb * ag - cr * ab;
    // The determinant is zero when the primaries' chromaticities lie on one line, as three equal
    // ones do; there is then no inverse.
    if (zero(D)) return 0;
    double const Q[3][3] = {
        {(cb - cg) / D, (ab * cg - ag * cb) / D, (ag - ab) / D},
        {(cr - cb) / D, (ar * cb - ab * cr) / D, (ab - ar) / D},
        {(cg - cr) / D, (ag * cr - ar * cg) / D, (ar - ag) / D},
    };
    auto drives = [&Q](double X, double Y, double Z) {
        Vec out{};
        for (int r = 0; r < 3; ++r) out[r] = Q[r][0] * X + Q[r][1] * Y + Q[r][2] * Z;
        return out;
    };
    if (zero(white.y)) return 0;
    // Turns Y, x, y into XYZ first, dividing by y, hence the test above.
    Vec const S = drives(white.x * Yw / white.y, Yw, (1 - white.x - white.y) * Yw / white.y);
    Vec const k{S[0] / Yw, S[1] / Yw, S[2] / Yw};

    double const Yt = target->Y;
    if (zero(target->y)) return 0;
    Vec const T = drives(target->x * Yt / target->y, Yt, (1 - target->x - target->y) * Yt / target->y);
    Vec const t{T[0] / Yt, T[1] / Yt, T[2] / Yt};
    // Each channel's share in the target against its share in the white, both per unit of
    // luminance. The largest ratio marks the channel that reaches its limit first.
    Vec const rho{t[0] / k[0], t[1] / k[1], t[2] / k[2]};

    // That channel keeps the white's drive and the others follow in the target's proportions. On a
    // tie for the largest, or with values that are not numbers, the last branch takes blue.
    Vec G{};
    if (rho[0] > rho[1] && rho[0] > rho[2]) {
        if (zero(t[0])) return 0;
        G = {S[0], t[1] * S[0] / t[0], t[2] * S[0] / t[0]};
    } else if (rho[1] > rho[0] && rho[1] > rho[2]) {
        if (zero(t[1])) return 0;
        G = {t[0] * S[1] / t[1], S[1], t[2] * S[1] / t[1]};
    } else {
        if (zero(t[2])) return 0;
        G = {t[0] * S[2] / t[2], t[1] * S[2] / t[2], S[2]};
    }
    // The drives add up to the luminance the target can reach. If that is 74.44 for a white and a
    // target of 100, L is 100 * 100 / 74.44, about 134.34; a target with the white's own
    // chromaticity gives L = Yt.
    double const L = Yt * Yw / (G[0] + G[1] + G[2]);
    return KMCORRRemakeUserProofWithAdjustLumi(L, Yw, current, output) == 0 ? 1 : 0;
}

int32_t SwingProbeHELPER_RecalcCalibDataFromFactoryData(void* sensor, colour const* target,
                                                        KMCORR_CALDATA_USERPROOF* output, int32_t selector) {
    // The stored set must be selected before it is read; a negative result from either call ends
    // in 0.
    if (SwingProbeH_SelectStoredCalibData(sensor, 0, 0, selector) < 0) return 0;
    double brightness = 0, temperature = 0;
    SwingProbe_COLORSENSOR_COEFFICIENTTYPE type = 2;
    KMCORR_CALDATA_USERPROOF calibration{};
    KMCORR_MEASDATA_USERPROOF measurement{};
    if (SwingProbeH_ReadUserProofCalibData(sensor, &brightness, &temperature, &type, &calibration, &measurement) < 0)
        return 0;
    colour block[5] = {};
    KMCORR_StdXYZ const* references[5] = {&measurement.referenceRed, &measurement.referenceGreen,
                                          &measurement.referenceBlue, &measurement.referenceWhite,
                                          &measurement.referenceBlack};
    for (int i = 0; i < 5; ++i) {
        block[i].X = references[i]->X;
        block[i].Y = references[i]->Y;
        block[i].Z = references[i]->Z;
        double const sum = block[i].X + block[i].Y + block[i].Z;
        // A reference of all zeros, as black may be, keeps x and y at 0 instead of dividing by
        // zero.
        if (sum != 0) {
            block[i].x = block[i].X / sum;
            block[i].y = block[i].Y / sum;
        }
    }
    // A null target becomes an all-zero record, whose y of 0 makes the recalculation return 0.
    colour const copied = target ? *target : colour{};
    return SwingProbeHELPER_RecalcCalibData(block, &calibration, &copied, output);
}

}  // extern "C"
