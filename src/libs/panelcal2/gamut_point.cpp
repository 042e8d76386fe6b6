#include "gamut_point.h"

#include <cmath>

namespace {

struct P {
  double x, y;
};

double cross(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

colour recalcGamutTargetPoint(colour target, MCGamut const& g) {
  P v[3] = {{g.red.x, g.red.y}, {g.green.x, g.green.y}, {g.blue.x, g.blue.y}};
  P t{target.x, target.y};
  // The answer carries the point only.
  colour out{};
  out.x = t.x;
  out.y = t.y;
  if (cross(v[0], v[1], v[2]) == 0) return out;
  // Edges in a fixed order (green-blue, red-blue, red-green) so a point
  // beyond two of them lands on the same one every time.
  int const edges[3][3] = {{1, 2, 0}, {0, 2, 1}, {0, 1, 2}};
  // Beyond edge a-b: on the other side of it than the third primary.
  auto beyond = [&](int a, int b, int third) { return cross(v[a], v[b], t) * cross(v[a], v[b], v[third]) < 0; };
  bool inside = true;
  for (auto const& e : edges)
    if (beyond(e[0], e[1], e[2])) inside = false;
  if (inside) return out;
  for (auto const& e : edges) {
    if (!beyond(e[0], e[1], e[2])) continue;
    P a = v[e[0]], b = v[e[1]];
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((t.x - a.x) * dx + (t.y - a.y) * dy) / len2 : -1;
    if (u >= 0 && u <= 1) {
      out.x = a.x + u * dx;
      out.y = a.y + u * dy;
      return out;
    }
  }
  // Outside every edge strip: the nearest primary, red before green before blue on ties.
  int best = 0;
  double bestD = INFINITY;
  for (int i = 0; i < 3; ++i) {
    double d = (v[i].x - t.x) * (v[i].x - t.x) + (v[i].y - t.y) * (v[i].y - t.y);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  out.x = v[best].x;
  out.y = v[best].y;
  return out;
}
