#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

namespace {

tw::Matrix make(int16_t rows, int16_t columns, std::initializer_list<double> values) {
    tw::Matrix m(rows, columns);
    int k = 0;
    for (double v : values) {
        m.at(k / columns, k % columns) = v;
        ++k;
    }
    return m;
}

void expectMatrix(tw::Matrix const& m, tw::Matrix const& expected, double tolerance = 1e-12) {
    ASSERT_EQ(m.rows(), expected.rows());
    ASSERT_EQ(m.columns(), expected.columns());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.columns(); ++j) EXPECT_NEAR(m.at(i, j), expected.at(i, j), tolerance) << i << "," << j;
}

TEST(Matrix, InverseOfRegularSingularAndNonSquare) {
    expectMatrix(make(2, 2, {2, 0, 0, 4}).inverse(), make(2, 2, {0.5, 0, 0, 0.25}));
    tw::Matrix const singular = make(2, 2, {1, 2, 2, 4});
    expectMatrix(singular.inverse(), singular);
    tw::Matrix const wide = make(2, 3, {1, 2, 3, 4, 5, 6});
    expectMatrix(wide.inverse(), wide);
    // Needs a row swap: the first pivot is zero.
    tw::Matrix const m = make(3, 3, {0, 1, 2, 1, 0, 3, 4, -3, 8});
    tw::Matrix const identity = make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    expectMatrix(m * m.inverse(), identity, 1e-12);
}

TEST(Matrix, ProductShapes) {
    tw::Matrix const a = make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    expectMatrix(a * make(3, 1, {1, 0, -1}), make(3, 1, {-2, -2, -2}));
    expectMatrix(a * make(2, 2, {1, 1, 1, 1}), a);
    tw::Matrix copy = a;
    copy.at(0, 0) = 42;
    EXPECT_EQ(a.at(0, 0), 1);  // copies are deep
}

TEST(Geometry, ClampToTriangle) {
    tw::Point const r{0.64, 0.33}, g{0.30, 0.60}, b{0.15, 0.06};
    struct Case {
        tw::Point in, out;
        int region;
    } const cases[] = {
        {{0.3, 0.3}, {0.3, 0.3}, 0},
        {{0.70, 0.30}, r, 1},
        {{0.708, 0.292}, r, 1},
        {{0.170, 0.797}, g, 2},
        {{0.131, 0.046}, b, 3},
        {{0.2, 0.4}, {0.24126, 0.38854}, 4},
    };
    for (Case const& c : cases) {
        tw::Point const p = tw::ClampToTriangle(c.in, r, g, b);
        EXPECT_NEAR(p.x, c.out.x, 1e-5) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(p.y, c.out.y, 1e-5) << c.in.x << "," << c.in.y;
        EXPECT_EQ(tw::ClassifyAgainstTriangle(c.in, r, g, b), c.region) << c.in.x << "," << c.in.y;
    }
}

// Random triangles and points: a clamped point lies in or on the triangle
// (within rounding), a point inside stays where it is, and every regular
// matrix times its inverse is the identity.
TEST(Geometry, RandomClampsAndInverses) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto point = [&] { return tw::Point{unit(random), unit(random)}; };
    // Signed distance of p inside the edge a-b of a counter-clockwise triangle.
    auto inside = [](tw::Point a, tw::Point b, tw::Point p) {
        double const length = std::hypot(b.x - a.x, b.y - a.y);
        return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
    };
    int clamped = 0, kept = 0;
    for (int t = 0; t < 300; ++t) {
        tw::Point v1 = point(), v2 = point(), v3 = point();
        double const area = (v2.x - v1.x) * (v3.y - v1.y) - (v3.x - v1.x) * (v2.y - v1.y);
        if (std::fabs(area) < 0.02) continue;  // too thin to tell inside from on
        if (area < 0) std::swap(v2, v3);
        for (int k = 0; k < 20; ++k) {
            tw::Point const p = point();
            bool const wasInside = inside(v1, v2, p) > 1e-9 && inside(v2, v3, p) > 1e-9 && inside(v3, v1, p) > 1e-9;
            tw::Point const q = tw::ClampToTriangle(p, v1, v2, v3);
            for (auto [a, b] : {std::pair{v1, v2}, std::pair{v2, v3}, std::pair{v3, v1}})
                EXPECT_GE(inside(a, b, q), -1e-9) << p.x << "," << p.y;
            if (wasInside) {
                EXPECT_EQ(q.x, p.x);
                EXPECT_EQ(q.y, p.y);
                ++kept;
            } else {
                ++clamped;
            }
        }
    }
    EXPECT_GT(kept, 100);
    EXPECT_GT(clamped, 100);

    for (int t = 0; t < 200; ++t) {
        int16_t const n = static_cast<int16_t>(1 + t % 4);
        tw::Matrix m(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) m.at(i, j) = unit(random) * 2 - 1 + (i == j ? 0.5 : 0.0);
        tw::Matrix const product = m * m.inverse();
        tw::Matrix identity(n, n);
        for (int i = 0; i < n; ++i) identity.at(i, i) = 1;
        expectMatrix(product, identity, 1e-8);
    }
}

// On an axis-parallel edge the inside test's <= decides whether a point is
// inside or in the edge's band; either way it stays where it is, and a point
// beyond such an edge goes to its foot on it.
TEST(Geometry, PointsOnAndBeyondStraightEdges) {
    // A horizontal edge (y = 0.1) and a vertical one (x = 0.6), the third
    // corner on the left of it.
    tw::Point const a{0.6, 0.1}, b{0.6, 0.7}, c{0.1, 0.1};
    struct Case {
        tw::Point p, clamped;
    } const cases[] = {
        {{0.3, 0.1}, {0.3, 0.1}},   {{0.6, 0.3}, {0.6, 0.3}},   {{0.3, 0.05}, {0.3, 0.1}},
        {{0.65, 0.3}, {0.6, 0.3}}, {{0.4, 0.2}, {0.4, 0.2}},
    };
    for (Case const& k : cases) {
        tw::Point const q = tw::ClampToTriangle(k.p, a, b, c);
        EXPECT_NEAR(q.x, k.clamped.x, 1e-12) << k.p.x << "," << k.p.y;
        EXPECT_NEAR(q.y, k.clamped.y, 1e-12) << k.p.x << "," << k.p.y;
    }
}

TEST(Geometry, LinesAndPolygons) {
    tw::Point p;
    EXPECT_FALSE(tw::IntersectLines({1, 0, -1}, {1, 0, -2}, p));
    ASSERT_TRUE(tw::IntersectLines({1, 0, -1}, {0, 1, -2}, p));
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 2);
    tw::Polygon empty;
    EXPECT_FALSE(tw::PointInPolygon({0, 0}, empty));
    tw::Polygon square;
    square.count = 4;
    square.points[0] = {0, 0};
    square.points[1] = {1, 0};
    square.points[2] = {1, 1};
    square.points[3] = {0, 1};
    EXPECT_TRUE(tw::PointInPolygon({0.5, 0.5}, square));
    EXPECT_FALSE(tw::PointInPolygon({1.5, 0.5}, square));
}

}  // namespace
