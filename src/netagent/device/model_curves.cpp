#include "netagent/device/model_curves.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "libmmc.h"
#include "libmmc_correlation.h"
#include "libmmc_queries.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"

namespace tw::netagent::device {

namespace {

std::map<std::string, CurvePair> BuildModelCurveTable() {
  return {
      {"TW24CV1", {MakeCurvePoints(26.99, 87.52, 147.8, 207.9, 266.8, 326.2),
                   MakeCurvePoints(31.1, 101, 170.9, 240.3, 309.2, 377.2)}},
      {"TW27CV1", {MakeCurvePoints(28.4, 84.1, 139.6, 195.2, 250.3, 305.7),
                   MakeCurvePoints(32.6, 97.3, 162.0, 226.4, 290.1, 354.9)}},
      {"TW32CV1", {MakeCurvePoints(27.5, 90.2, 152.6, 214.8, 276.1, 337.0),
                   MakeCurvePoints(31.8, 104.7, 177.3, 249.6, 321.4, 377.4)}},
  };
}

std::map<std::string, CurvePair> const& table() {
  static std::map<std::string, CurvePair> const rows = BuildModelCurveTable();
  return rows;
}

}  // namespace

Curve MakeCurvePoints(double y0, double y1, double y2, double y3, double y4, double y5) {
  return {{0.0, y0}, {0.2, y1}, {0.4, y2}, {0.6, y3}, {0.8, y4}, {1.0, y5}};
}

CurvePair GetModelCurveTable(std::string const& product) {
  auto it = table().find(product);
  if (it == table().end()) throw std::out_of_range("invalid map<K, T> key");
  return it->second;
}

bool HasModelCurveTable(std::string const& product) {
  try {
    GetModelCurveTable(product);
    return true;
  } catch (std::out_of_range const&) {
    return false;
  }
}

std::vector<double> CurveXValues(Curve const& curve) {
  std::vector<double> x;
  for (auto const& point : curve) x.push_back(point.first);
  return x;
}

std::vector<double> CurveYValues(Curve const& curve) {
  std::vector<double> y;
  for (auto const& point : curve) y.push_back(point.second);
  return y;
}

Curve GetModelCurve(std::string const& serial, std::string const& product, CurvePair const& supplied) {
  MmCtrlEVNPriority priority = 1;
  MmCtrlGetEVNPriority(serial.c_str(), product.c_str(), &priority);
  Curve curve;
  if (priority == 1) curve = !supplied.first.empty() ? supplied.first : GetModelCurveTable(product).first;
  else if (priority == 2) curve = !supplied.second.empty() ? supplied.second : GetModelCurveTable(product).second;
  std::stable_sort(curve.begin(), curve.end(), [](CurvePoint const& a, CurvePoint const& b) { return a.first < b.first; });
  return curve;
}

double InterpolateCurve(std::vector<double> values, std::vector<double> abscissae, double v) {
  if (abscissae.empty() || values.size() != abscissae.size()) return 0.0;
  if (v <= abscissae[0]) return values[0];
  for (size_t i = 0; i + 1 < abscissae.size(); ++i) {
    if (v >= abscissae[i] && abscissae[i + 1] >= v) {
      double const span = abscissae[i + 1] - abscissae[i];
      if (span == 0) return values[i + 1];
      return (v - abscissae[i]) / span * (values[i + 1] - values[i]) + values[i];
    }
  }
  return values.back();
}

double WhiteLuminanceFactor(std::string const& serial, std::string const& product) {
  double asic[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TW_MM_CHECK(MmCtrlGetAsicMatrix32(serial.c_str(), product.c_str(), asic));
  MmCtrlPrimaryColours record{};
  TW_MM_CHECK(MmCtrlGetSystemChromaticity(serial.c_str(), product.c_str(), &record));
  ColourMatrix* matrix = nullptr;
  Colour_GetMatrix(&matrix, 0, &record.red, &record.green, &record.blue, &record.white);
  double m[9] = {};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) Colour_GetMatrixValue(&m[row * 3 + column], matrix, row, column);
  Colour_ReleaseMatrix(&matrix);
  double sum = 0;  // second row of m x asic
  for (int column = 0; column < 3; ++column)
    for (int k = 0; k < 3; ++k) sum += m[3 + k] * asic[k * 3 + column];
  return sum;
}

int32_t ComputeCurvePercent(std::string const& serial, std::string const& product, double target,
                            CurvePair const& curves, double& percent) {
  try {
    Curve const points = GetModelCurve(serial, product, curves);
    double const factor = WhiteLuminanceFactor(serial, product);
    percent = InterpolateCurve(CurveXValues(points), CurveYValues(points), target / factor) * 100.0;
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (...) {
    return kMmFailed;
  }
}

}  // namespace tw::netagent::device
