// Per-model curves from brightness level to luminance, chosen by the
// monitor's EVN priority, and the brightness percentage of a luminance.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "netagent/device/monitor_control.h"

namespace tw::netagent::device {

using CurvePair = std::pair<Curve, Curve>;  // EVN priority 1, priority 2

Curve MakeCurvePoints(double y0, double y1, double y2, double y3, double y4, double y5);
// A copy of the product's row; std::out_of_range "invalid map<K, T> key" without one.
CurvePair GetModelCurveTable(std::string const& product);
bool HasModelCurveTable(std::string const& product);
std::vector<double> CurveXValues(Curve const& curve);
std::vector<double> CurveYValues(Curve const& curve);
// The caller's curve for the monitor's priority when it has points, else the
// table's; sorted by x. Another priority gives an empty curve.
Curve GetModelCurve(std::string const& serial, std::string const& product, CurvePair const& supplied);
double InterpolateCurve(std::vector<double> values, std::vector<double> abscissae, double v);

double WhiteLuminanceFactor(std::string const& serial, std::string const& product);
int32_t ComputeCurvePercent(std::string const& serial, std::string const& product, double target,
                            CurvePair const& curves, double& percent);

}  // namespace tw::netagent::device
