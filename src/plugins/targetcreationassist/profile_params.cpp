/*
 * Describes a display profile's data as JSON and derives a target's name from its setting. The
 * 8-bit and 10-bit data types share the templates here, and the exported functions only pick the
 * types and the table length. Curves are reported as the profile holds them, without normalising
 * or resampling.
 */
#include "profile_params.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "monitor/colour_json.h"
#include "xml/advanced_settings.h"

namespace tw7::target_creation_assist {
namespace {

// N must be the length of the table in Curve, since the loop below reads exactly N samples: 256
// for the plain type, 1024 for the 10-bit one.
template <class Curve, std::size_t N>
pocketjson::Value curveToJson(Curve const& curve) {
    pocketjson::Value out(pocketjson::Type::Object);
    switch (curve.kind) {
    case IccProfExtTRCGamma:
        out["type"] = "Gamma";
        out["gamma"] = curve.body.gamma;
        break;
    case IccProfExtTRCTable: {
        out["type"] = "LUT";
        std::vector<pocketjson::Value> samples;
        for (std::size_t i = 0; i < N; ++i) samples.emplace_back(curve.body.table[i]);
        out["lut"] = pocketjson::Value(samples);
        break;
    }
    case IccProfExtTRCParametric: {
        out["type"] = "Parametric";
        pocketjson::Value p(pocketjson::Type::Object);
        p["type"] = curve.body.parametric.functionType;
        char const* names[7] = {"gamma", "a", "b", "c", "d", "e", "f"};
        // All seven numbers are written whatever the function type, so a reader needs "type" to
        // know which of them count.
        for (int i = 0; i < 7; ++i) p[names[i]] = curve.body.parametric.params[i];
        out["parametric"] = p;
        break;
    }
    default:
        out["type"] = "Gamma";
        out["value"] = 2.2;
    }
    return out;
}

pocketjson::Value xyzMember(colour const& c) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["XYZ"] = monitor::colorToJson(c, "XYZxy");
    return out;
}

// Curve is deduced from the function passed as trc, which works because the two converters have
// different names; overloads of one name would leave it undeduced.
template <class Data, class Curve>
pocketjson::Value params(Data const& data, pocketjson::Value (*trc)(Curve const&)) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["luminance"] = data.luminance;
    out["whiteXYZ"] = xyzMember(data.white);
    out["blackXYZ"] = xyzMember(data.black);
    out["redXYZ"] = xyzMember(data.red);
    out["greenXYZ"] = xyzMember(data.green);
    out["blueXYZ"] = xyzMember(data.blue);
    out["redTRC"] = trc(data.redCurve);
    out["greenTRC"] = trc(data.greenCurve);
    out["blueTRC"] = trc(data.blueCurve);
    return out;
}

// Compares whole structs, with padding and fields the curve's kind does not use, so the data must
// be zeroed before it is filled, as readDisplayData does. There is no tolerance: the slightest
// difference in a gamma counts. Red against the other two is enough, as equality with both makes
// those equal too.
template <class Data>
bool different(Data const& d) {
    return std::memcmp(&d.redCurve, &d.greenCurve, sizeof(d.redCurve)) != 0 ||
           std::memcmp(&d.redCurve, &d.blueCurve, sizeof(d.redCurve)) != 0;
}

}  // namespace

pocketjson::Value trcToJson(IccProfExtTRC const& curve) { return curveToJson<IccProfExtTRC, 256>(curve); }
pocketjson::Value trcToJson10bit(IccProfExtTRC10bit const& curve) {
    return curveToJson<IccProfExtTRC10bit, 1024>(curve);
}
pocketjson::Value profileParams(IccProfExtDisplayData const& data) { return params(data, trcToJson); }
pocketjson::Value profileParams10bit(IccProfExtDisplayData10bit const& data) { return params(data, trcToJson10bit); }
bool hasDifferentTRC(IccProfExtDisplayData const& data) { return different(data); }
bool hasDifferentTRC(IccProfExtDisplayData10bit const& data) { return different(data); }

std::string targetName(pocketjson::Value const& setting) {
    auto type = [&](char const* key) { return setting[key]["type"]; };
    if (!setting.isObject() || !(type("brightness") == pocketjson::Value("Candela")) ||
        !(type("blackLevel") == pocketjson::Value("Min")) || !(type("whitePoint") == pocketjson::Value("Coordinate")))
        return std::string();
    std::ostringstream name;
    // Fixed notation stays on for the whole stream, and only the precision changes: 119.6 gives
    // "120cd", y 0.329 gives "0.3290" and gamma 2.2 gives "2.20".
    name << std::fixed << std::setprecision(0) << setting["brightness"]["value"].toDouble() << "cd";
    name << "_Min";
    pocketjson::Value const& xyz = setting["whitePoint"]["value"]["XYZ"];
    name << std::setprecision(4) << "_(" << xyz["x"].toDouble() << "," << xyz["y"].toDouble() << ")";
    if (type("gamma") == pocketjson::Value("Gamma")) {
        name << "_" << std::setprecision(2) << setting["gamma"]["value"].toDouble();
    } else {
        // Every gamma type other than "Gamma" is named this way, not only tables.
        name << "_LUT";
    }
    return name.str();
}

}  // namespace tw7::target_creation_assist
