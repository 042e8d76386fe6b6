#include "monitor/chromaticity_checks.h"

namespace tw7::monitor {
namespace {

Point pointOf(colour const& c) { return {c.x, c.y}; }

// The line through p1 and p2, its constant taken at p2.
Line lineThrough(Point p1, Point p2) {
    double const dx = p2.x - p1.x;
    Line line;
    if (dx == 0) {
        line.a = 1;
        line.b = 0;
    } else {
        line.a = -(p2.y - p1.y) / dx;
        line.b = 1;
    }
    line.k = -(line.a * p2.x + line.b * p2.y);
    return line;
}

// The perpendicular to the line through q.
Line perpendicularThrough(Line const& line, Point q) {
    Line out;
    if (line.a == 0) {
        out.a = 1;
        out.b = 0;
    } else {
        out.a = -(line.b / line.a);
        out.b = 1;
    }
    out.k = -(out.a * q.x + out.b * q.y);
    return out;
}

Polygon triangle(Point v1, Point v2, Point v3) {
    Polygon out;
    out.count = 3;
    out.vertices[0] = v1;
    out.vertices[1] = v2;
    out.vertices[2] = v3;
    return out;
}

double squaredDistance(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

Point foot(Point p, Point e1, Point e2) {
    Line const edge = lineThrough(e1, e2);
    Point out = p;
    intersectLines(edge, perpendicularThrough(edge, p), out);
    return out;
}

}  // namespace

bool isZeroColor(colour const& c) { return c.X == 0.0 && c.Y == 0.0 && c.Z == 0.0 && c.x == 0.0 && c.y == 0.0; }

bool isValidSystemChromaticity(PrimaryColours const& p) {
    for (colour const* c : {&p.red, &p.green, &p.blue, &p.white, &p.black})
        if (!(c->x >= 0) || !(c->y >= 0)) return false;
    return true;
}

bool intersectLines(Line const& first, Line const& second, Point& crossing) {
    bool const firstVertical = first.b == 0, secondVertical = second.b == 0;
    if (firstVertical && secondVertical) return false;
    // A vertical "line" without a normal, and parallel lines, have no
    // crossing: the point stays as it was rather than becoming infinite.
    if ((firstVertical && first.a == 0) || (secondVertical && second.a == 0)) return false;
    if (firstVertical) {
        crossing.x = -first.k / first.a;
        crossing.y = -(second.a / second.b) * crossing.x - second.k / second.b;
    } else if (secondVertical) {
        crossing.x = -second.k / second.a;
        crossing.y = -(first.a / first.b) * crossing.x - first.k / first.b;
    } else {
        double const s1 = -first.a / first.b, t1 = -first.k / first.b;
        double const s2 = -second.a / second.b, t2 = -second.k / second.b;
        if (s2 == s1) return false;
        crossing.x = (t1 - t2) / (s2 - s1);
        crossing.y = s1 * crossing.x + t1;
    }
    return true;
}

Polygon edgeRegion(Point e1, Point e2, Point reference) {
    Line const edge = lineThrough(e1, e2);
    Line const across1 = perpendicularThrough(edge, e1);
    Line const across2 = perpendicularThrough(edge, e2);

    // Which side of the edge the reference lies on. A vertical edge has no
    // slope: the far corner is then taken from the side the reference is on.
    Point corner;
    if (edge.b == 0) {
        double const edgeX = -edge.k / edge.a;
        corner = reference.x < edgeX ? Point{1, 0} : Point{0, 0};
    } else {
        double const slope = -edge.a / edge.b;
        bool const above = reference.y > slope * reference.x - edge.k / edge.b;
        if (slope >= 0)
            corner = above ? Point{1, 0} : Point{0, 1};
        else
            corner = above ? Point{0, 0} : Point{1, 1};
    }

    // The far line runs parallel to the edge through the corner.
    Line far;
    if (across1.a == 0) {
        far.a = 1;
        far.b = 0;
    } else {
        far.a = -(across1.b / across1.a);
        far.b = 1;
    }
    far.k = -(far.a * corner.x + far.b * corner.y);

    Point q1 = e1, q2 = e2;
    intersectLines(far, across1, q1);
    intersectLines(far, across2, q2);

    Polygon out;
    out.count = 4;
    out.vertices[0] = q1;
    out.vertices[1] = e1;
    out.vertices[2] = e2;
    out.vertices[3] = q2;
    return out;
}

bool isInsidePolygon(Point p, Polygon const& polygon) {
    uint32_t const count = polygon.count > 256 ? 256 : polygon.count;
    if (count == 0) return false;
    int winding = 0;
    for (uint32_t i = 1; i <= count; ++i) {
        Point const prev = polygon.vertices[i - 1];
        Point const cur = polygon.vertices[i % count];
        bool const prevAbove = prev.y >= p.y, curAbove = cur.y >= p.y;
        if (prevAbove == curAbove) continue;
        bool const prevRight = prev.x >= p.x, curRight = cur.x >= p.x;
        bool crosses;
        if (prevRight && curRight)
            crosses = true;
        else if (!prevRight && !curRight)
            crosses = false;
        else
            crosses = prev.x + (cur.x - prev.x) * (p.y - prev.y) / (cur.y - prev.y) >= p.x;
        if (crosses) winding += prevAbove ? -1 : 1;
    }
    return winding != 0;
}

TrianglePosition locateInTriangle(colour const& p, colour const& v1, colour const& v2, colour const& v3) {
    Point const pt = pointOf(p), a = pointOf(v1), b = pointOf(v2), c = pointOf(v3);
    if (isInsidePolygon(pt, triangle(a, b, c))) return TrianglePosition::Inside;
    if (isInsidePolygon(pt, edgeRegion(b, c, a))) return TrianglePosition::BeyondEdge23;
    if (isInsidePolygon(pt, edgeRegion(a, c, b))) return TrianglePosition::BeyondEdge13;
    if (isInsidePolygon(pt, edgeRegion(a, b, c))) return TrianglePosition::BeyondEdge12;
    double const d1 = squaredDistance(pt, a), d2 = squaredDistance(pt, b), d3 = squaredDistance(pt, c);
    if (d1 <= d2 && d1 <= d3) return TrianglePosition::NearVertex1;
    if (d2 <= d1 && d2 <= d3) return TrianglePosition::NearVertex2;
    return TrianglePosition::NearVertex3;
}

colour clipToTriangle(colour const& p, colour const& v1, colour const& v2, colour const& v3) {
    Point at = pointOf(p);
    switch (locateInTriangle(p, v1, v2, v3)) {
        case TrianglePosition::NearVertex1: at = pointOf(v1); break;
        case TrianglePosition::NearVertex2: at = pointOf(v2); break;
        case TrianglePosition::NearVertex3: at = pointOf(v3); break;
        case TrianglePosition::BeyondEdge23: at = foot(pointOf(p), pointOf(v2), pointOf(v3)); break;
        case TrianglePosition::BeyondEdge13: at = foot(pointOf(p), pointOf(v1), pointOf(v3)); break;
        case TrianglePosition::BeyondEdge12: at = foot(pointOf(p), pointOf(v1), pointOf(v2)); break;
        case TrianglePosition::Inside: break;
    }
    colour out{};
    out.x = at.x;
    out.y = at.y;
    return out;
}

}  // namespace tw7::monitor
