#include "geometry.h"

#include <gtest/gtest.h>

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
