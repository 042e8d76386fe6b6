#include "profile_params.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "monitor/colour_json.h"
#include "xml/advanced_settings.h"

namespace tw7::target_creation_assist {
namespace {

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
    name << std::fixed << std::setprecision(0) << setting["brightness"]["value"].toDouble() << "cd";
    name << "_Min";
    pocketjson::Value const& xyz = setting["whitePoint"]["value"]["XYZ"];
    name << std::setprecision(4) << "_(" << xyz["x"].toDouble() << "," << xyz["y"].toDouble() << ")";
    if (type("gamma") == pocketjson::Value("Gamma")) {
        name << "_" << std::setprecision(2) << setting["gamma"]["value"].toDouble();
    } else {
        name << "_LUT";
    }
    return name.str();
}

}  // namespace tw7::target_creation_assist

namespace tw7::json {
namespace {

// ICC parametric curves, function types 0 to 4.
double parametric(int type, double const* p, double x) {
    double const g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    auto power = [&](double v) { return v > 0 ? std::pow(v, g) : 0.0; };
    switch (type) {
    case 0: return power(x);
    case 1: return (a != 0 && x >= -b / a) ? power(a * x + b) : 0.0;
    case 2: return (a != 0 && x >= -b / a) ? power(a * x + b) + c : c;
    case 3: return x >= d ? power(a * x + b) : c * x;
    case 4: return x >= d ? power(a * x + b) + e : c * x + f;
    default: return x;
    }
}

pocketjson::Value normalised(std::vector<double> samples) {
    if (!samples.empty() && samples.front() > 1.0 / 65536) {
        double const first = samples.front(), last = samples.back();
        for (double& v : samples) v = last != first ? (v - first) / (last - first) : v;
    }
    std::vector<pocketjson::Value> out(samples.begin(), samples.end());
    return pocketjson::Value(out);
}

template <class Curve, std::size_t N>
pocketjson::Value gammaOf(Curve const& curve) {
    pocketjson::Value out(pocketjson::Type::Object);
    if (curve.kind == IccProfExtTRCGamma) {
        out["type"] = "Gamma";
        out["value"] = curve.body.gamma;
    } else if (curve.kind == IccProfExtTRCTable || curve.kind == IccProfExtTRCParametric) {
        std::vector<double> samples(N);
        for (std::size_t i = 0; i < N; ++i) {
            samples[i] = curve.kind == IccProfExtTRCTable
                             ? curve.body.table[i]
                             : parametric(curve.body.parametric.functionType, curve.body.parametric.params,
                                          static_cast<double>(i) / (N - 1));
        }
        out["type"] = "LUT";
        out["value"] = normalised(samples);
    } else {
        out["type"] = "Gamma";
        out["value"] = 2.2;
    }
    return out;
}

pocketjson::Value colourValue(colour const& xyz, double r, double g, double b) {
    colour rgb{};
    rgb.R = r;
    rgb.G = g;
    rgb.B = b;
    pocketjson::Value out(pocketjson::Type::Object);
    out["RGB"] = monitor::colorToJson(rgb, "RGB");
    out["XYZ"] = monitor::colorToJson(xyz, "XYZxy");
    return out;
}

template <class Data>
pocketjson::Value settingOf(Data const& data) {
    pocketjson::Value setting(pocketjson::Type::Object);
    setting["modeType"] = "Calibration";
    pocketjson::Value brightness(pocketjson::Type::Object);
    brightness["type"] = "Candela";
    brightness["value"] = data.luminance > 0 ? data.luminance : 80.0;
    setting["brightness"] = brightness;
    pocketjson::Value black(pocketjson::Type::Object);
    black["type"] = "Min";
    setting["blackLevel"] = black;
    pocketjson::Value white(pocketjson::Type::Object);
    white["type"] = "Coordinate";
    white["value"] = colourValue(data.white, 1, 1, 1);
    setting["whitePoint"] = white;
    setting["gamma"] = gammaFromTRC(data.redCurve);
    pocketjson::Value gamut(pocketjson::Type::Object);
    gamut["type"] = "Coordinate";
    pocketjson::Value primaries(pocketjson::Type::Object);
    primaries["red"] = colourValue(data.red, 1, 0, 0);
    primaries["green"] = colourValue(data.green, 0, 1, 0);
    primaries["blue"] = colourValue(data.blue, 0, 0, 1);
    gamut["value"] = primaries;
    gamut["clipping"] = false;
    setting["gamut"] = gamut;
    setting["calibrationPolicy"] = "Standard";
    setting["advancedSettings"] = xml::defaultAdvancedSettings();
    return setting;
}

}  // namespace

pocketjson::Value gammaFromTRC(IccProfExtTRC const& curve) { return gammaOf<IccProfExtTRC, 256>(curve); }
pocketjson::Value gammaFromTRC(IccProfExtTRC10bit const& curve) { return gammaOf<IccProfExtTRC10bit, 1024>(curve); }
pocketjson::Value targetSettingFromDisplayData(IccProfExtDisplayData const& data) { return settingOf(data); }
pocketjson::Value targetSettingFromDisplayData10bit(IccProfExtDisplayData10bit const& data) {
    return settingOf(data);
}

}  // namespace tw7::json
