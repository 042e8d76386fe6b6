/*
 * Turns a sensor code into its display name through a fixed table and answers an empty text for a
 * code without a row.
 */
#include "netagent/profile/sensor_names.h"

#include <map>

namespace tw::netagent::device {

// Several codes share a name, for example 1 and 15, or the built-in ones from 301 on, so a name
// cannot be turned back into a code. The table is built on the first call and not changed
// afterwards, so concurrent calls may read it.
std::string GetSensorName(int32_t code) {
  // Rows naming one of our own sensors give the outside vendor's name, then ours.
  static std::map<int32_t, char const*> const names = {
      {1, "i1Pro 2"},
      {15, "i1Pro 2"},
      {2, "i1Display / TW Colorimeter 1"},
      {3, "OPTIX XR / DTP94 / DTP94B"},
      {4, "Spyder2"},
      {5, "Spyder3 / TW Colorimeter 3"},
      {7, "Spyder3 / TW Colorimeter 3"},
      {6, "ColorMunki"},
      {8, "Chroma 5"},
      {9, "TW Colorimeter 2"},
      {11, "i1Display Pro / ColorChecker Display Pro / Display Pro HL"},
      {12, "Spyder4 / TW Colorimeter 4"},
      {13, "Spyder4 / TW Colorimeter 4"},
      {14, "DISCUS"},
      {17, "Spyder5 / TW Colorimeter 5"},
      {18, "Spyder5 / TW Colorimeter 5"},
      {20, "i1 Studio / ColorChecker Studio"},
      {21, "SpyderX / TW Colorimeter X"},
      {22, "SpyderX / TW Colorimeter X"},
      {23, "i1Pro 3 / i1Pro 3 Plus"},
      {24, "MYIRO-1"},
      {26, "SpyderX2"},
      {27, "TW Colorimeter 6"},
      {28, "SpyderPro"},
      {29, "Spyder"},
      {101, "CS-1000"},
      {102, "CS-200"},
      {103, "CA-310"},
      {104, "CS-2000 / CS-2000A"},
      {105, "SR-3"},
      {106, "PM 5639"},
      {107, "PR-655 / PR-680"},
      {108, "K-10 / K-10A"},
      {111, "CR-100"},
      {112, "CR-250"},
      {113, "CR-300"},
      {114, "SR-UL1R"},
      {115, "CR-120"},
      {116, "CA-410"},
      {117, "SR-5"},
      {118, "CS-3000 / CS-3000HDR / CS-2000Plus"},
      {155, "specbos 1211"},
      {158, "spectraval 1501 / 1511"},
      {164, "specbos 2501"},
      {301, "Built-In"},
      {303, "Built-In"},
      {304, "Built-In"},
      {305, "Built-In"},
  };
  // The map is const, so the lookup goes through find, which adds no row for an unknown code.
  auto const it = names.find(code);
  return it == names.end() ? std::string() : it->second;
}

}  // namespace tw::netagent::device
