#include "monitor/chromaticity_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <cmath>
#include <limits>

namespace {

namespace mon = tw7::monitor;

colour xy(double x, double y) {
    colour c{};
    c.x = x;
    c.y = y;
    return c;
}

TEST(ChromaticityChecks, ZeroAndValidRecords) {
    colour c{};
    EXPECT_TRUE(mon::isZeroColor(c));
    c.L = 50;
    c.a = 3;
    EXPECT_TRUE(mon::isZeroColor(c));  // only X, Y, Z, x, y count
    c.y = -0.0;
    EXPECT_TRUE(mon::isZeroColor(c));
    c.Z = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(mon::isZeroColor(c));

    mon::PrimaryColours p{};
    EXPECT_TRUE(mon::isValidSystemChromaticity(p));
    p.black.x = -0.0001;
    EXPECT_FALSE(mon::isValidSystemChromaticity(p));
    p.black.x = 0;
    p.white.y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(mon::isValidSystemChromaticity(p));
}

TEST(ChromaticityChecks, LineCrossings) {
    mon::Point at{7, 7};
    // x = 0.5 meets y = 0.25.
    EXPECT_TRUE(mon::intersectLines({1, 0, -0.5}, {0, 1, -0.25}, at));
    EXPECT_DOUBLE_EQ(at.x, 0.5);
    EXPECT_DOUBLE_EQ(at.y, 0.25);
    EXPECT_TRUE(mon::intersectLines({-1, 1, 0}, {1, 0, -0.2}, at));  // y = x meets x = 0.2
    EXPECT_DOUBLE_EQ(at.x, 0.2);
    EXPECT_DOUBLE_EQ(at.y, 0.2);
    EXPECT_TRUE(mon::intersectLines({-1, 1, 0}, {1, 1, -1}, at));  // y = x meets y = 1 - x
    EXPECT_DOUBLE_EQ(at.x, 0.5);
    EXPECT_DOUBLE_EQ(at.y, 0.5);
    // No crossing: two vertical lines, two parallel ones, a line without a normal.
    struct Case {
        mon::Line first, second;
    } const none[] = {
        {{1, 0, -0.5}, {1, 0, -0.2}},
        {{-1, 1, 0}, {-1, 1, -0.3}},
        {{0, 0, 1}, {-1, 1, 0}},
        {{-1, 1, 0}, {0, 0, 1}},
    };
    for (auto const& c : none) {
        mon::Point untouched{7, 7};
        EXPECT_FALSE(mon::intersectLines(c.first, c.second, untouched));
        EXPECT_EQ(untouched.x, 7);
        EXPECT_EQ(untouched.y, 7);
    }
}

TEST(ChromaticityChecks, PolygonsAndBands) {
    mon::Polygon empty;
    EXPECT_FALSE(mon::isInsidePolygon({0, 0}, empty));
    mon::Polygon square;
    square.count = 4;
    square.vertices[0] = {0, 0};
    square.vertices[1] = {1, 0};
    square.vertices[2] = {1, 1};
    square.vertices[3] = {0, 1};
    EXPECT_TRUE(mon::isInsidePolygon({0.5, 0.5}, square));
    EXPECT_FALSE(mon::isInsidePolygon({1.5, 0.5}, square));
    EXPECT_FALSE(mon::isInsidePolygon({-0.5, 0.5}, square));

    // The band below a horizontal edge, away from a reference above it.
    mon::Polygon const band = mon::edgeRegion({0.2, 0.5}, {0.8, 0.5}, {0.5, 0.9});
    ASSERT_EQ(band.count, 4u);
    EXPECT_TRUE(mon::isInsidePolygon({0.5, 0.2}, band));
    EXPECT_FALSE(mon::isInsidePolygon({0.5, 0.7}, band));
    EXPECT_FALSE(mon::isInsidePolygon({0.1, 0.2}, band));
    // A vertical edge: the band lies on the side away from the reference.
    mon::Polygon const right = mon::edgeRegion({0.5, 0.2}, {0.5, 0.8}, {0.1, 0.5});
    EXPECT_TRUE(mon::isInsidePolygon({0.7, 0.5}, right));
    EXPECT_FALSE(mon::isInsidePolygon({0.3, 0.5}, right));
    mon::Polygon const left = mon::edgeRegion({0.5, 0.2}, {0.5, 0.8}, {0.9, 0.5});
    EXPECT_TRUE(mon::isInsidePolygon({0.3, 0.5}, left));
    EXPECT_FALSE(mon::isInsidePolygon({0.7, 0.5}, left));
}

TEST(ChromaticityChecks, ClipsIntoTheTriangle) {
    colour const r = xy(0.64, 0.33), g = xy(0.30, 0.60), b = xy(0.15, 0.06);
    struct Case {
        double x, y;
        mon::TrianglePosition position;
        double clippedX, clippedY;
    } const cases[] = {
        {0.3127, 0.3290, mon::TrianglePosition::Inside, 0.3127, 0.3290},
        {0.50, 0.70, mon::TrianglePosition::BeyondEdge12, 0.37396, 0.54128},
        {0.70, 0.40, mon::TrianglePosition::NearVertex1, 0.64, 0.33},
        {0.75, 0.25, mon::TrianglePosition::NearVertex1, 0.64, 0.33},
        {0.05, 0.02, mon::TrianglePosition::NearVertex3, 0.15, 0.06},
        {0.28, 0.70, mon::TrianglePosition::NearVertex2, 0.30, 0.60},
        {0.45, 0.10, mon::TrianglePosition::BeyondEdge13, 0.39704, 0.19612},
        {0.10, 0.40, mon::TrianglePosition::BeyondEdge23, 0.23410, 0.36275},
    };
    for (auto const& c : cases) {
        colour p = xy(c.x, c.y);
        p.L = 40;  // nothing but x, y comes through
        EXPECT_EQ(mon::locateInTriangle(p, r, g, b), c.position) << c.x << "," << c.y;
        colour const out = mon::clipToTriangle(p, r, g, b);
        EXPECT_NEAR(out.x, c.clippedX, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(out.y, c.clippedY, 1e-4) << c.x << "," << c.y;
        EXPECT_EQ(out.L, 0.0);
    }
    // Below the edge V1-V2 inside its band; further out (outside the unit
    // square, so in no band) equally near V1 and V2: the earlier corner wins.
    colour const a = xy(0.2, 0.2), a2 = xy(0.4, 0.2), a3 = xy(0.3, 0.4);
    EXPECT_EQ(mon::locateInTriangle(xy(0.3, 0.1), a, a2, a3), mon::TrianglePosition::BeyondEdge12);
    EXPECT_EQ(mon::locateInTriangle(xy(0.3, -1.0), a, a2, a3), mon::TrianglePosition::NearVertex1);
}

TEST(ChromaticityChecks, VerticalEdgesAndDegenerateTriangles) {
    // The edge V1-V2 is vertical: a point left of it moves straight onto it.
    colour const v1 = xy(0.2, 0.1), v2 = xy(0.2, 0.7), v3 = xy(0.6, 0.3);
    colour const onEdge = mon::clipToTriangle(xy(0.1, 0.4), v1, v2, v3);
    EXPECT_NEAR(onEdge.x, 0.2, 1e-12);
    EXPECT_NEAR(onEdge.y, 0.4, 1e-12);
    // Two equal corners, or all three: every point still lands on a finite point.
    colour const same = xy(0.3, 0.3);
    for (auto const& corners : {std::array{same, same, v3}, std::array{v1, same, same}, std::array{same, same, same}})
        for (colour const& p : {xy(0.1, 0.4), xy(0.9, 0.9), xy(0.3, 0.3), xy(0.45, 0.05)}) {
            colour const out = mon::clipToTriangle(p, corners[0], corners[1], corners[2]);
            EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y)) << p.x << "," << p.y;
        }
}

}  // namespace
