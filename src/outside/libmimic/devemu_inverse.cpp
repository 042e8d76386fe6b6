// 'B2A0' of a measured cube: a matrix and curves that take the PCS near the
// device drives, and a CLUT that finds each grid point's drive exactly by
// inverting the 'A2B0' mapping the cube gave (libmimic.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <iccwrap/IccWrap.h>

#include "devemu_sets.h"
#include "libmimic.h"

namespace mimic {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;  // rows

constexpr int kInputEntries = 4096;
// Largest XYZ value of lut16's PCS encoding (1 + 32767 / 32768).
constexpr double kXyzMax = 65535.0 / 32768.0;

Vec sub(Vec const& a, Vec const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm2(Vec const& a) { return a[0] * a[0] + a[1] * a[1] + a[2] * a[2]; }

double det(Mat const& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// m x = v by Cramer's rule; false for a (nearly) singular m.
bool solve(Mat const& m, Vec const& v, Vec& x) {
    double const d = det(m);
    double scale = 0;
    for (auto const& row : m)
        for (double e : row) scale = std::max(scale, std::fabs(e));
    if (!(std::fabs(d) > 1e-12 * scale * scale * scale)) return false;
    for (int c = 0; c < 3; ++c) {
        Mat mc = m;
        for (int r = 0; r < 3; ++r) mc[r][c] = v[r];
        x[c] = det(mc) / d;
    }
    return true;
}

// The A2B0 mapping as a colour management module evaluates it: tetrahedral
// interpolation of the CLUT, continued linearly past the cube's faces so the
// inverse of a colour just outside the gamut clips channel by channel.
class CubeModel {
public:
    CubeModel(int32_t n, std::vector<double> const& clut) : n_(n), clut_(clut) {}

    Vec node(int32_t r, int32_t g, int32_t b) const {
        double const* p = clut_.data() + (static_cast<size_t>(r * n_ + g) * n_ + b) * 3;
        return {p[0], p[1], p[2]};
    }

    // The colour at rgb and the mapping's derivative there (columns per channel).
    Vec eval(Vec const& rgb, Mat& jacobian) const {
        std::array<int32_t, 3> base{};
        Vec frac{};
        for (int c = 0; c < 3; ++c) {
            double const x = rgb[c] * (n_ - 1);
            base[c] = std::clamp(static_cast<int32_t>(std::floor(x)), 0, n_ - 2);
            frac[c] = x - base[c];
        }
        std::array<int, 3> order{0, 1, 2};  // channels by falling fraction
        std::sort(order.begin(), order.end(), [&](int a, int b) { return frac[a] > frac[b]; });
        std::array<int32_t, 3> corner = base;
        Vec prev = node(corner[0], corner[1], corner[2]);
        Vec out = prev;
        for (int c : order) {
            ++corner[c];
            Vec const next = node(corner[0], corner[1], corner[2]);
            Vec const step = sub(next, prev);
            for (int k = 0; k < 3; ++k) {
                out[k] += frac[c] * step[k];
                jacobian[k][c] = step[k] * (n_ - 1);
            }
            prev = next;
        }
        return out;
    }

    int32_t points() const { return n_; }

private:
    int32_t n_;
    std::vector<double> const& clut_;
};

// The shaper in front of the B2A0 CLUT: its matrix splits a PCS colour into
// the shares of the full colorants (black left in), its input curves turn
// each share into a drive along that channel's own measured ramp. The CLUT
// then only mends what the display adds beyond that, and stays smooth.
class Shaper {
public:
    explicit Shaper(CubeModel const& model) {
        int32_t const last = model.points() - 1;
        Vec const black = model.node(0, 0, 0);
        for (int c = 0; c < 3; ++c) {
            std::array<int32_t, 3> full{0, 0, 0};
            full[c] = last;
            Vec const col = sub(model.node(full[0], full[1], full[2]), black);
            for (int k = 0; k < 3; ++k) colorants_[k][c] = col[k];
        }
        usable_ = invert(colorants_, shares_);
        if (!usable_) {  // channels that do not span the PCS: no split
            for (int c = 0; c < 3; ++c) {
                colorants_[c] = {};
                colorants_[c][c] = 1;
            }
            shares_ = colorants_;
        }
        for (int c = 0; c < 3; ++c) {
            double top = -1e300;
            for (int32_t step = 0; step <= last; ++step) {
                std::array<int32_t, 3> at{0, 0, 0};
                at[c] = step;
                double const s = usable_ ? share(model.node(at[0], at[1], at[2]))[c] : step / double(last);
                // Held rising, so the curve and its inverse agree.
                top = std::max(s, top + 1e-9);
                ramps_[c].push_back(top);
            }
        }
    }

    // The stored matrix: shares from lut16's PCS encoding (X / kXyzMax).
    std::array<double, 9> matrix() const {
        std::array<double, 9> m{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[static_cast<size_t>(r * 3 + c)] = shares_[r][c] * kXyzMax;
        return m;
    }

    // Drive 0..1 of share s of channel c.
    double curve(int c, double s) const {
        auto const& ramp = ramps_[c];
        if (s <= ramp.front()) return 0;
        if (s >= ramp.back()) return 1;
        size_t const k = static_cast<size_t>(std::upper_bound(ramp.begin(), ramp.end(), s) - ramp.begin()) - 1;
        return (k + (s - ramp[k]) / (ramp[k + 1] - ramp[k])) / (ramp.size() - 1);
    }

    // The PCS colour whose shares the curves turn into drives u.
    Vec pcsOf(Vec const& u) const {
        Vec s{};
        for (int c = 0; c < 3; ++c) {
            auto const& ramp = ramps_[c];
            double const x = u[c] * (ramp.size() - 1);
            size_t const k = std::min(static_cast<size_t>(x), ramp.size() - 2);
            s[c] = ramp[k] + (x - k) * (ramp[k + 1] - ramp[k]);
        }
        Vec xyz{};
        for (int r = 0; r < 3; ++r)
            xyz[r] = colorants_[r][0] * s[0] + colorants_[r][1] * s[1] + colorants_[r][2] * s[2];
        return xyz;
    }

private:
    static bool invert(Mat const& m, Mat& inv) {
        for (int c = 0; c < 3; ++c) {
            Vec unit{};
            unit[c] = 1;
            Vec col{};
            if (!solve(m, unit, col)) return false;
            for (int r = 0; r < 3; ++r) inv[r][c] = col[r];
        }
        return true;
    }

    Vec share(Vec const& xyz) const {
        Vec s{};
        for (int r = 0; r < 3; ++r) s[r] = shares_[r][0] * xyz[0] + shares_[r][1] * xyz[1] + shares_[r][2] * xyz[2];
        return s;
    }

    Mat colorants_{};  // columns: full channel less black
    Mat shares_{};
    bool usable_ = false;
    std::array<std::vector<double>, 3> ramps_;
};

// Newton steps on the piecewise-linear model from `start`, each step halved
// until it lowers the miss; the drive stays within -0.5..1.5 while searching
// and is clamped to 0..1 at the end.
Vec inverse(CubeModel const& model, Vec rgb, Vec const& target) {
    Mat jacobian{};
    Vec miss = sub(target, model.eval(rgb, jacobian));
    double missed = norm2(miss);
    for (int iteration = 0; iteration < 30 && missed > 1e-14; ++iteration) {
        Vec step{};
        if (!solve(jacobian, miss, step)) break;
        bool improved = false;
        for (int halving = 0; halving < 12 && !improved; ++halving) {
            Vec next{};
            for (int c = 0; c < 3; ++c) next[c] = std::clamp(rgb[c] + step[c], -0.5, 1.5);
            Mat nextJacobian{};
            Vec const nextMiss = sub(target, model.eval(next, nextJacobian));
            if (double const m = norm2(nextMiss); m < missed) {
                rgb = next;
                jacobian = nextJacobian;
                miss = nextMiss;
                missed = m;
                improved = true;
            }
            for (double& s : step) s *= 0.5;
        }
        if (!improved) break;
    }
    for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
    return rgb;
}

}  // namespace

int32_t writeB2A0(int32_t profile, int32_t n, std::vector<double> const& a2bClut, int32_t b) {
    if (n < 2 || a2bClut.size() != static_cast<size_t>(n) * n * n * 3 || b < 2 || b > 255)
        return LIBMIMIC_E_INVALIDARG;
    CubeModel const model(n, a2bClut);
    Shaper const shaper(model);
    std::array<std::vector<double>, 3> curves;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kInputEntries; ++i) curves[c].push_back(shaper.curve(c, i / double(kInputEntries - 1)));
    std::vector<double> clut(static_cast<size_t>(b) * b * b * 3);
    double* out = clut.data();
    for (int32_t r = 0; r < b; ++r)
        for (int32_t g = 0; g < b; ++g)
            for (int32_t bl = 0; bl < b; ++bl) {
                Vec const u{r / double(b - 1), g / double(b - 1), bl / double(b - 1)};
                Vec const rgb = inverse(model, u, shaper.pcsOf(u));
                out = std::copy(rgb.begin(), rgb.end(), out);
            }

    int32_t const grid[3] = {b, b, b};
    std::array<double, 9> const matrix = shaper.matrix();
    if (IccProfSetBToA0TagBasic(profile, 3, grid, 3, IccProfStrToSig("mft2"), 2) != IccProfSuccess ||
        IccProfSetBToA0TagMatrixInLutType(profile, matrix.data()) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    for (int32_t c = 0; c < 3; ++c)
        if (IccProfSetBToA0TagInputChannelInLutType(profile, c, kInputEntries, curves[c].data()) != IccProfSuccess)
            return LIBMIMIC_E_FAIL;
    if (IccProfSetBToA0TagCLUTEntriesInLutType(profile, IccProfStrToSig("RGB "), clut.data()) != IccProfSuccess)
        return LIBMIMIC_E_FAIL;
    return LIBMIMIC_OK;
}

}  // namespace mimic
