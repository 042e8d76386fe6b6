/*
 * Pins the row-major layout, the inverse and the products, including the cases where an operation
 * answers with a copy of its input. Expected matrices are written as literals through one helper;
 * inverses are compared with a tolerance, products of small integers exactly.
 */
#include "monitor/matrix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using tw7::Matrix;

// The list must hold at least rows * columns values, since the iterator is not compared with the
// end.
Matrix of(short rows, short columns, std::initializer_list<double> values) {
    Matrix m(rows, columns);
    auto it = values.begin();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) m(r, c) = *it++;
    return m;
}

TEST(Matrix, RowByRowFromNineValues) {
    double const v[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Matrix const m(v);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m(1, 2), 6);
    EXPECT_EQ(m(2, 0), 7);
    Matrix copy(1, 1);
    copy = m;
    EXPECT_EQ(copy, m);
    EXPECT_EQ(Matrix(0, 3).rows(), 0);
}

TEST(Matrix, Inverses) {
    struct Case {
        Matrix in, out;
    };
    // The last case has determinant -3 * 2 - 1 * 3 = -9, so its inverse is {2, -1, -3, -3} / -9.
    Case const cases[] = {
        {of(1, 1, {2}), of(1, 1, {0.5})},
        {of(2, 2, {0, 1, 1, 0}), of(2, 2, {0, 1, 1, 0})},               // zero first pivot
        {Matrix::identity(3), Matrix::identity(3)},
        {of(2, 2, {1, 2, 2, 4}), of(2, 2, {1, 2, 2, 4})},               // singular: itself
        {of(2, 3, {1, 2, 3, 4, 5, 6}), of(2, 3, {1, 2, 3, 4, 5, 6})},  // not square: itself
        {of(2, 2, {-3, 1, 3, 2}), of(2, 2, {-2.0 / 9, 1.0 / 9, 1.0 / 3, 1.0 / 3})},
    };
    for (Case const& c : cases) {
        Matrix const inv = c.in.inverse();
        ASSERT_EQ(inv.rows(), c.out.rows());
        ASSERT_EQ(inv.columns(), c.out.columns());
        for (int r = 0; r < inv.rows(); ++r)
            for (int k = 0; k < inv.columns(); ++k) EXPECT_NEAR(inv(r, k), c.out(r, k), 1e-12);
    }
}

TEST(Matrix, ProductsAndMismatchedSizes) {
    Matrix const a = of(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The vector subtracts the third column from the first: 1 - 3, 4 - 6 and 7 - 9 each give -2.
    Matrix const v = a * of(3, 1, {1, 0, -1});
    EXPECT_EQ(v, of(3, 1, {-2, -2, -2}));
    EXPECT_EQ(a * Matrix(2, 2), a);  // a copy of the left side
    EXPECT_EQ(of(2, 3, {1, 2, 3, 4, 5, 6}) * of(3, 2, {1, 0, 0, 1, 1, 1}), of(2, 2, {4, 5, 10, 11}));
}

}  // namespace
