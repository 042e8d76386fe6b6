#include "bridge/colour_json.h"

namespace brioche {

pocketjson::Value ToJson(colour const& value, std::string const& model) {
  pocketjson::Value out;
  if (model == "CMYK") {
    out["C"] = value.cyan;
    out["M"] = value.magenta;
    out["Y"] = value.yellow;
    out["K"] = value.black;
    return out;
  }
  for (char letter : model) {
    double field;
    switch (letter) {
      case 'B': field = value.B; break;
      case 'C': field = value.C; break;
      case 'G': field = value.G; break;
      case 'L': field = value.L; break;
      case 'R': field = value.R; break;
      case 'T': field = static_cast<double>(value.T); break;
      case 'X': field = value.X; break;
      case 'Y': field = value.Y; break;
      case 'Z': field = value.Z; break;
      case 'a': field = value.a; break;
      case 'b': field = value.b; break;
      case 'h': field = value.h; break;
      case 'x': field = value.x; break;
      case 'y': field = value.y; break;
      default: continue;
    }
    out[std::string(1, letter)] = field;
  }
  return out;
}

}  // namespace brioche
