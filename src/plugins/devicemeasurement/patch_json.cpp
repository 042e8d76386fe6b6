/*
 * Converts between JSON patch lists and the numeric shapes the plug-in works with, colour records
 * and flat arrays of doubles. Reading is lenient: a missing member, a wrong type or unreadable
 * text becomes 0 through colourNumber, so positions stay aligned with the list and the call goes
 * on. isCompleteList is the check to make first when a missing measurement must be told from a
 * measured zero.
 */
#include "patch_json.h"

#include "monitor/colour_json.h"

namespace tw7::devmeas {

double colourNumber(pocketjson::Value const& value) {
    if (value.isBool()) return value.toBool() ? 1 : 0;
    if (value.isInt()) return static_cast<double>(value.toInt64());
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) {
        std::string const text = value.toString();
        bool whole = false;
        double const d = pocketjson::Double::strToDouble(text.c_str(), &whole);
        // Text counts only when all of it is a number: "12.5" gives 12.5, while "12.5 cm" gives 0.
        return whole && !text.empty() ? d : 0;
    }
    return 0;
}

std::vector<colour> patchesFromJson(pocketjson::Value const& list) {
    std::vector<colour> out;
    if (!list.isArray()) return out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        pocketjson::Value const& p = list[i];
        colour c{};
        auto member = [&](char const* space, char const* key) {
            if (!p.isObject() || !p[space].isObject()) return 0.0;
            return colourNumber(p[space][key]);
        };
        c.cyan = member("CMYK", "C");
        c.magenta = member("CMYK", "M");
        c.yellow = member("CMYK", "Y");
        c.black = member("CMYK", "K");
        c.R = member("RGB", "R");
        c.G = member("RGB", "G");
        c.B = member("RGB", "B");
        c.X = member("XYZ", "X");
        c.Y = member("XYZ", "Y");
        c.Z = member("XYZ", "Z");
        c.x = member("XYZ", "x");
        c.y = member("XYZ", "y");
        c.L = member("CIELAB", "L");
        c.a = member("CIELAB", "a");
        c.b = member("CIELAB", "b");
        c.C = member("CIELAB", "C");
        c.h = member("CIELAB", "h");
        out.push_back(c);
    }
    return out;
}

pocketjson::Value patchObject(colour const& rgb, colour const* xyz) {
    pocketjson::Value p(pocketjson::Type::Object);
    p["RGB"] = monitor::colorToJson(rgb, "RGB");
    if (xyz) p["XYZ"] = monitor::colorToJson(*xyz, "XYZxy");
    return p;
}

pocketjson::Value patchListFromTriples(std::vector<double> const& triples) {
    if (triples.size() < 3) return pocketjson::Value();
    std::vector<pocketjson::Value> list;
    // A trailing partial triple is dropped: 7 numbers give 2 patches. Dividing by 255 makes full
    // white exactly 1, which the search for the white patch relies on.
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
        colour c{};
        c.R = triples[i] / 255;
        c.G = triples[i + 1] / 255;
        c.B = triples[i + 2] / 255;
        list.push_back(patchObject(c, nullptr));
    }
    return pocketjson::Value(list);
}

bool isCompleteList(pocketjson::Value const& list) {
    if (!list.isArray() || list.size() == 0) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        pocketjson::Value const& p = list[i];
        // Only the presence of the key is tested, not the numbers under it.
        if (!p.isObject() || !p.hasKey("XYZ")) return false;
    }
    return true;
}

std::vector<double> measuredValues(pocketjson::Value const& list) {
    std::vector<double> out;
    if (!list.isArray()) return out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        pocketjson::Value const& p = list[i];
        // A null value that outlives the loop, so the reference below can bind to it without a
        // copy.
        static pocketjson::Value const none;
        pocketjson::Value const& xyz = p.isObject() ? p["XYZ"] : none;
        // An element without "XYZ" still adds five zeros, so element i starts at index 5 * i and
        // size() / 5 equals the length of the list.
        for (char const* key : {"X", "Y", "Z", "x", "y"}) out.push_back(xyz.isObject() ? colourNumber(xyz[key]) : 0);
    }
    return out;
}

}  // namespace tw7::devmeas
