#include "monitor/colour_json.h"

#include "bridge/colour_json.h"
#include "monitor/json_values.h"

namespace tw7::monitor {
namespace {

// The double channel of a letter; null for T and letters without a channel.
double const* channel(colour const& c, char letter) {
    switch (letter) {
    case 'R': return &c.R;
    case 'G': return &c.G;
    case 'B': return &c.B;
    case 'X': return &c.X;
    case 'Y': return &c.Y;
    case 'Z': return &c.Z;
    case 'x': return &c.x;
    case 'y': return &c.y;
    case 'L': return &c.L;
    case 'a': return &c.a;
    case 'b': return &c.b;
    case 'C': return &c.C;
    case 'h': return &c.h;
    default: return nullptr;
    }
}

}  // namespace

pocketjson::Value colorToJson(colour const& record, std::string const& colourSpace) {
    // Null, not an empty object, when no letter names a channel.
    pocketjson::Value out = brioche::ToJson(record, colourSpace);
    if (out.hasKey("T")) out["T"] = record.T;  // the temperature is an integer here
    return out;
}

colour colorFromJson(pocketjson::Value const& value) {
    colour c{};
    if (!value.isObject()) return c;
    if (value.hasKey("C") && value.hasKey("M") && value.hasKey("Y") && value.hasKey("K")) {
        c.cyan = json::toNumber(value["C"]);
        c.magenta = json::toNumber(value["M"]);
        c.yellow = json::toNumber(value["Y"]);
        c.black = json::toNumber(value["K"]);
        return c;
    }
    for (char letter : std::string("RGBXYZxyLabCh"))
        *const_cast<double*>(channel(c, letter)) = json::toNumber(value[std::string(1, letter)]);
    c.T = value["T"].toUInt(0);
    return c;
}

pocketjson::Value sixColorsToJson(MMC_6COLORS_VALUE const& values) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["red"] = values.red;
    out["green"] = values.green;
    out["blue"] = values.blue;
    out["cyan"] = values.cyan;
    out["magenta"] = values.magenta;
    out["yellow"] = values.yellow;
    return out;
}

}  // namespace tw7::monitor
