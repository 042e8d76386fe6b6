// Plain tests on colour records and the clipping of a chromaticity into the
// triangle of three primaries: a point inside stays, a point beyond an edge
// moves to its perpendicular foot on that edge, any other point to the
// nearest corner. Fixed-size values only; no monitor, no allocation.
#pragma once

#include <cstdint>

#include "monitor/standard_codes.h"

namespace tw7::monitor {

// a·x + b·y + k = 0; b = 0 is a vertical line.
struct Line {
    double a = 0, b = 0, k = 0;
};

struct Point {
    double x = 0, y = 0;
};

struct Polygon {
    uint32_t count = 0;
    Point vertices[256] = {};
};

enum class TrianglePosition : int32_t {
    Inside = 0,
    NearVertex1 = 1,
    NearVertex2 = 2,
    NearVertex3 = 3,
    BeyondEdge23 = 4,
    BeyondEdge13 = 5,
    BeyondEdge12 = 6,
};

// X, Y, Z, x and y all exactly 0 (-0.0 too; NaN is not zero).
bool isZeroColor(colour const& c);
// x >= 0 and y >= 0 of all five records (NaN fails).
bool isValidSystemChromaticity(PrimaryColours const& p);

// The crossing of two lines; false, and the point untouched, when both are
// vertical. Parallel lines that are not vertical are not detected.
bool intersectLines(Line const& first, Line const& second, Point& crossing);
// The part of the unit square beyond the edge e1-e2, away from the
// reference point, between the edge's perpendiculars through its ends:
// vertices Q1, E1, E2, Q2.
Polygon edgeRegion(Point e1, Point e2, Point reference);
// Winding number along the ray towards growing x; an empty polygon holds
// nothing.
bool isInsidePolygon(Point p, Polygon const& polygon);

TrianglePosition locateInTriangle(colour const& p, colour const& v1, colour const& v2, colour const& v3);
// A record with only x and y set: the clipped point.
colour clipToTriangle(colour const& p, colour const& v1, colour const& v2, colour const& v3);

}  // namespace tw7::monitor
