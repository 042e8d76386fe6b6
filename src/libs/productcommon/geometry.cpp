/*
 * Inverts and multiplies small dense matrices, and moves a point outside a triangle onto its
 * border. ClampToTriangle drives the plane part: ClassifyAgainstTriangle tries the triangle, then
 * a band beyond each edge, then the nearest corner, and its number selects the corner or the foot
 * on the edge. The bands end at the unit square, so coordinates are expected between 0 and 1.
 * Nothing is kept between calls.
 */
#include "geometry.h"

#include <cmath>
#include <utility>

namespace tw {

// A negative size becomes 0. values_ is sized from the clamped members, so they must stay declared
// before it.
Matrix::Matrix(int16_t rows, int16_t columns)
    : rows_(rows < 0 ? 0 : rows),
      columns_(columns < 0 ? 0 : columns),
      values_(static_cast<std::size_t>(rows_) * columns_, 0.0) {}

// Gauss-Jordan elimination: the row steps that turn a into the identity turn inv, which starts as
// the identity, into the inverse.
Matrix Matrix::inverse() const {
    if (rows_ != columns_) return *this;
    int const n = rows_;
    Matrix a = *this;
    Matrix inv(rows_, columns_);
    for (int i = 0; i < n; ++i) inv.at(i, i) = 1.0;
    for (int j = 0; j < n; ++j) {
        int pivot = j;
        // The largest entry of the column becomes the pivot, which avoids dividing by zero: for a
        // first column 0, 1, 4 the third row moves up.
        double largest = std::fabs(a.at(j, j));
        for (int k = j + 1; k < n; ++k) {
            if (std::fabs(a.at(k, j)) > largest) {
                largest = std::fabs(a.at(k, j));
                pivot = k;
            }
        }
        // Returns the untouched original, not the half-reduced a.
        if (largest == 0.0) return *this;
        if (pivot != j) {
            for (int c = 0; c < n; ++c) {
                std::swap(a.at(j, c), a.at(pivot, c));
                std::swap(inv.at(j, c), inv.at(pivot, c));
            }
        }
        double const scale = 1.0 / a.at(j, j);
        for (int c = 0; c < n; ++c) {
            a.at(j, c) *= scale;
            inv.at(j, c) *= scale;
        }
        for (int l = 0; l < n; ++l) {
            if (l == j) continue;
            // Copied first, because the loop clears a.at(l, j) when c reaches j while later
            // columns still need the factor.
            double const d = a.at(l, j);
            for (int c = 0; c < n; ++c) {
                a.at(l, c) -= d * a.at(j, c);
                inv.at(l, c) -= d * inv.at(j, c);
            }
        }
    }
    return inv;
}

Matrix Matrix::operator*(Matrix const& right) const {
    if (right.rows_ != columns_) return *this;
    Matrix out(rows_, right.columns_);
    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < right.columns_; ++j) {
            double sum = 0;
            for (int k = 0; k < columns_; ++k) sum += at(i, k) * right.at(k, j);
            out.at(i, j) = sum;
        }
    }
    return out;
}

// Through (0, 1) and (2, 5) this gives a = -2, b = 1, c = -1, that is y = 2x + 1.
Line LineThrough(Point p1, Point p2) {
    Line l;
    if (p1.x != p2.x) {
        l.a = -(p2.y - p1.y) / (p2.x - p1.x);
        l.b = 1;
    } else {
        l.a = 1;
        l.b = 0;
    }
    l.c = -(l.a * p1.x + l.b * p1.y);
    return l;
}

Line PerpendicularThrough(Line const& line, Point p) {
    Line l;
    if (line.a != 0) {
        l.a = -line.b / line.a;
        l.b = 1;
    } else {
        l.a = 1;
        l.b = 0;
    }
    l.c = -(l.a * p.x + l.b * p.y);
    return l;
}

// When both lines are vertical the result is false and out keeps its old value.
bool IntersectLines(Line const& l1, Line const& l2, Point& out) {
    bool const v1 = l1.b == 0, v2 = l2.b == 0;
    if (v1 && v2) return false;
    if (v1 || v2) {
        Line const& vertical = v1 ? l1 : l2;
        Line const& other = v1 ? l2 : l1;
        out.x = -vertical.c / vertical.a;
        out.y = -(other.a / other.b) * out.x - other.c / other.b;
        return true;
    }
    out.x = (l2.c / l2.b - l1.c / l1.b) / (l1.a / l1.b - l2.a / l2.b);
    out.y = -(l1.a / l1.b) * out.x - l1.c / l1.b;
    return true;
}

// The strip beyond edge p1-p2, on the side away from p3, bounded by the perpendiculars at both
// ends and a parallel through the farthest unit square corner. Edge (0.6, 0.1)-(0.1, 0.1) with p3
// above it uses corner (1, 0), so the band spans y from 0 to 0.1.
Polygon EdgeBand(Point p1, Point p2, Point p3) {
    Line const edge = LineThrough(p1, p2);
    double const s = -edge.a / edge.b;
    double const limit = s * p3.x + (p2.y * edge.b + p2.x * edge.a) / edge.b;
    bool const above = !std::isnan(limit) && p3.y > limit;
    Point corner;
    if (above) corner = s >= 0 ? Point{1, 0} : Point{0, 0};
    else corner = s >= 0 ? Point{0, 1} : Point{1, 1};
    Line far = edge;
    far.c = -(far.a * corner.x + far.b * corner.y);
    Point x1, x2;
    IntersectLines(PerpendicularThrough(edge, p1), far, x1);
    IntersectLines(PerpendicularThrough(edge, p2), far, x2);
    Polygon band;
    band.count = 4;
    band.points[0] = x1;
    band.points[1] = p1;
    band.points[2] = p2;
    band.points[3] = x2;
    return band;
}

// Winding number: edges crossing p's height to its right count +1 upwards and -1 downwards, so
// either corner order works. The matching <= tests count a shared corner once and rule out a zero
// b.y - a.y.
bool PointInPolygon(Point p, Polygon const& polygon) {
    int const n = polygon.count;
    if (n <= 0) return false;
    int w = 0;
    Point a = polygon.points[0];
    for (int i = 1; i <= n; ++i) {
        Point const b = polygon.points[i % n];
        if ((p.y <= a.y) != (p.y <= b.y)) {
            bool right;
            if ((p.x <= a.x) != (p.x <= b.x)) right = p.x <= a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
            else right = p.x <= a.x;
            if (right) w += a.y < p.y ? 1 : -1;
        }
        a = b;
    }
    return w != 0;
}

int ClassifyAgainstTriangle(Point p, Point v1, Point v2, Point v3) {
    Polygon triangle;
    triangle.count = 3;
    triangle.points[0] = v1;
    triangle.points[1] = v2;
    triangle.points[2] = v3;
    if (PointInPolygon(p, triangle)) return 0;
    if (PointInPolygon(p, EdgeBand(v2, v3, v1))) return 4;
    if (PointInPolygon(p, EdgeBand(v1, v3, v2))) return 5;
    if (PointInPolygon(p, EdgeBand(v1, v2, v3))) return 6;
    auto d = [&](Point v) { return (p.x - v.x) * (p.x - v.x) + (p.y - v.y) * (p.y - v.y); };
    double const d1 = d(v1), d2 = d(v2), d3 = d(v3);
    if (d1 <= d2 && d1 <= d3) return 1;
    if (d1 >= d2 && d2 <= d3) return 2;
    return 3;
}

Point ClampToTriangle(Point p, Point v1, Point v2, Point v3) {
    // out starts as p, so the point stays put if no intersection is reported.
    auto foot = [&](Point e1, Point e2) {
        Line const edge = LineThrough(e1, e2);
        Point out = p;
        IntersectLines(edge, PerpendicularThrough(edge, p), out);
        return out;
    };
    switch (ClassifyAgainstTriangle(p, v1, v2, v3)) {
        case 1: return v1;
        case 2: return v2;
        case 3: return v3;
        case 4: return foot(v3, v2);
        case 5: return foot(v3, v1);
        case 6: return foot(v2, v1);
        default: return p;
    }
}

}  // namespace tw
