// A display record and signatures for the tests and benchmarks that make
// ICC profiles with IccWrap: D65 white of the luminance, Rec. 709 primaries.
#pragma once

#include <iccwrap/IccWrap.h>

#include <cstdint>

namespace core_test {

constexpr uint32_t sig(char const (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}
constexpr uint16_t code(char const (&t)[3]) { return uint16_t(uint8_t(t[0]) << 8 | uint8_t(t[1])); }

inline IccProfExtTRC gammaCurve(double g) {
    IccProfExtTRC c{};
    c.kind = IccProfExtTRCGamma;
    c.body.gamma = g;
    return c;
}

// An sRGB-like display record: D65 white of the luminance, Rec. 709
// primaries, the same curve on every channel.
inline IccProfExtDisplayData displayRecord(double luminance, IccProfExtTRC const& curve) {
    IccProfExtDisplayData d{};
    d.luminance = luminance;
    double const scale = luminance > 0 ? luminance : 100.0;
    auto set = [&](colour& c, double X, double Y, double Z) {
        c.X = X * scale, c.Y = Y * scale, c.Z = Z * scale;
        c.x = X / (X + Y + Z), c.y = Y / (X + Y + Z);
    };
    set(d.white, 0.9505, 1.0, 1.089);
    set(d.red, 0.4124, 0.2126, 0.0193);
    set(d.green, 0.3576, 0.7152, 0.1192);
    set(d.blue, 0.1805, 0.0722, 0.9505);
    d.redCurve = d.greenCurve = d.blueCurve = curve;
    return d;
}

}  // namespace core_test
