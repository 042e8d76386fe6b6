/*
 * Translates between the page's JSON and libmmc's colour structs, and maps colour names to the
 * selector number libmmc takes. ToColour starts from an all-zero colour and fills in only what it
 * finds, while both ToJson overloads start from a null value that becomes an object at the first
 * chosen letter. No state is kept between calls.
 */
#include "colour_records.h"

namespace brioche {

colour ToColour(pocketjson::Value const& value) {
  colour c{};
  // Null stands both for an absent member and for one of another type, so a string such as
  // "0.3127" is skipped, not converted.
  auto number = [&](char const* key) -> pocketjson::Value const* {
    pocketjson::Value const& member = value[key];
    return member.isNumber() ? &member : nullptr;
  };
  if (number("C") && number("M") && number("Y") && number("K")) {
    c.cyan = value["C"].toDouble(0.0);
    c.magenta = value["M"].toDouble(0.0);
    c.yellow = value["Y"].toDouble(0.0);
    c.black = value["K"].toDouble(0.0);
    return c;
  }
  struct Field {
    char const* key;
    double colour::*field;
  };
  static constexpr Field kFields[] = {
      {"x", &colour::x}, {"y", &colour::y}, {"X", &colour::X}, {"Y", &colour::Y}, {"Z", &colour::Z},
      {"R", &colour::R}, {"G", &colour::G}, {"B", &colour::B}, {"L", &colour::L}, {"a", &colour::a},
      {"b", &colour::b}, {"C", &colour::C}, {"h", &colour::h},
  };
  // "C" and "Y" reach this table only when the CMYK form was incomplete, so here they mean chroma
  // and CIE Y.
  for (Field const& f : kFields)
    if (auto const* v = number(f.key)) c.*f.field = v->toDouble(0.0);
  // T is unsigned, unlike the table's doubles: 6500.4 becomes 6500 and -5 becomes 0.
  if (auto const* t = number("T")) c.T = t->toUnsigned(0);
  return c;
}

pocketjson::Value ToJson(PrimaryColours const& colours, std::string const& letters, std::string const& model) {
  pocketjson::Value out;
  // A repeated letter assigns the same member again, so "RR" gives one "red"; lower-case letters
  // choose nothing.
  for (char letter : letters) {
    switch (letter) {
      case 'R': out["red"] = ToJson(colours.red, model); break;
      case 'G': out["green"] = ToJson(colours.green, model); break;
      case 'B': out["blue"] = ToJson(colours.blue, model); break;
      case 'W': out["white"] = ToJson(colours.white, model); break;
      case 'K': out["black"] = ToJson(colours.black, model); break;
      default: break;
    }
  }
  return out;
}

pocketjson::Value ToJson(XYZColour const& value, std::string const& letters) {
  pocketjson::Value out;
  for (char letter : letters) {
    switch (letter) {
      case 'X': out["X"] = value.X; break;
      case 'Y': out["Y"] = value.Y; break;
      case 'Z': out["Z"] = value.Z; break;
      case 'x': out["x"] = value.x; break;
      case 'y': out["y"] = value.y; break;
      default: break;
    }
  }
  return out;
}

bool IsRGBString(std::string const& name) {
  return name == "r" || name == "red" || name == "g" || name == "green" || name == "b" || name == "blue";
}

bool IsRGBWString(std::string const& name) { return IsRGBString(name) || name == "w" || name == "white"; }

int32_t StringToRGBParameter(std::string const& name) {
  if (name == "r" || name == "red") return 0;
  if (name == "g" || name == "green") return 1;
  if (name == "b" || name == "blue") return 2;
  // "w" and "white" also end here, although IsRGBWString accepts them.
  return 3;
}

}  // namespace brioche
