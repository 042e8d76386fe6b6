// Small numeric tools of the profile code: a dense matrix of doubles with
// Gauss-Jordan inverse and product, and plane geometry on chromaticities
// (bringing a standard's primary into the monitor's native triangle).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

class Matrix {
public:
    Matrix(int16_t rows, int16_t columns);

    int16_t rows() const { return rows_; }
    int16_t columns() const { return columns_; }
    double& at(int i, int j) { return values_[static_cast<std::size_t>(i) * columns_ + j]; }
    double at(int i, int j) const { return values_[static_cast<std::size_t>(i) * columns_ + j]; }

    // A copy of this matrix when it is not square or is singular.
    Matrix inverse() const;
    // A copy of this matrix when the shapes do not fit.
    Matrix operator*(Matrix const& right) const;

private:
    int16_t rows_;
    int16_t columns_;
    std::vector<double> values_;
};

struct Point {
    double x = 0, y = 0;
};

// a x + b y + c = 0; b = 1 for a non-vertical line, a = 1, b = 0 for a vertical one.
struct Line {
    double a = 0, b = 0, c = 0;
};

struct Polygon {
    int32_t count = 0;
    std::array<Point, 256> points{};
};

Line LineThrough(Point p1, Point p2);
Line PerpendicularThrough(Line const& line, Point p);
bool IntersectLines(Line const& first, Line const& second, Point& out);
Polygon EdgeBand(Point p1, Point p2, Point p3);
bool PointInPolygon(Point p, Polygon const& polygon);
// 0 inside; 1..3 nearest corner V1..V3; 4..6 beyond edge V2-V3, V1-V3, V1-V2.
int ClassifyAgainstTriangle(Point p, Point v1, Point v2, Point v3);
Point ClampToTriangle(Point p, Point v1, Point v2, Point v3);

}  // namespace tw
