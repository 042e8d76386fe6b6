/*
 * Stores elements in one row-major buffer, and the products and the inverse build new matrices
 * without touching their operands. No failure is thrown: a size mismatch or a singular input
 * yields a copy of the left operand or of the input. The inverse applies to an identity matrix the
 * same row steps that reduce a working copy to the identity.
 */
#include "monitor/matrix.h"

#include <cmath>
#include <utility>

namespace tw7 {

// Negative sizes are clamped before the conversion to size_t, which would otherwise turn them into
// a huge element count.
Matrix::Matrix(short rows, short columns)
    : m_rows(rows), m_columns(columns), m_values(size_t(rows > 0 ? rows : 0) * size_t(columns > 0 ? columns : 0)) {}

Matrix::Matrix(double const* values) : Matrix(3, 3) {
  for (int i = 0; i < 9; ++i) m_values[size_t(i)] = values[i];
}

Matrix Matrix::identity(short n) {
  Matrix m(n, n);
  for (int i = 0; i < n; ++i) m(i, i) = 1;
  return m;
}

Matrix Matrix::diagonal(double a, double b, double c) {
  Matrix m(3, 3);
  m(0, 0) = a;
  m(1, 1) = b;
  m(2, 2) = c;
  return m;
}

Matrix Matrix::operator*(Matrix const& right) const {
  if (m_columns != right.m_rows) return *this;
  Matrix out(m_rows, right.m_columns);
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < right.m_columns; ++c) {
      double sum = 0;
      for (int k = 0; k < m_columns; ++k) sum += (*this)(r, k) * right(k, c);
      out(r, c) = sum;
    }
  return out;
}

Matrix Matrix::operator*(double factor) const {
  Matrix out = *this;
  for (double& v : out.m_values) v *= factor;
  return out;
}

Matrix Matrix::inverse() const {
  if (m_rows != m_columns) return *this;
  int n = m_rows;
  Matrix work = *this;
  Matrix inv = identity(m_rows);
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(work(r, col)) > std::fabs(work(pivot, col))) pivot = r;
    // The pivot has the largest magnitude left in the column, so 0 means nothing there can be
    // divided by. For {1, 2, 2, 4} the first step leaves the second row {0, 0}, and column 1 stops
    // here.
    if (work(pivot, col) == 0) return *this;
    if (pivot != col)
      for (int c = 0; c < n; ++c) {
        std::swap(work(pivot, c), work(col, c));
        std::swap(inv(pivot, c), inv(col, c));
      }
    double const scale = 1.0 / work(col, col);
    for (int c = 0; c < n; ++c) {
      work(col, c) *= scale;
      inv(col, c) *= scale;
    }
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      // Copied first, because the loop below overwrites work(r, col) while the factor is still
      // needed.
      double f = work(r, col);
      if (f == 0) continue;
      for (int c = 0; c < n; ++c) {
        work(r, c) -= f * work(col, c);
        inv(r, c) -= f * inv(col, c);
      }
    }
  }
  return inv;
}

}  // namespace tw7
