// tw7::Matrix: a small dense matrix of doubles for the colour maths of the
// calibration library and the plug-ins (3 x 3 matrices and 3 x 1 column
// vectors). A value type; concurrent reads are safe, writes need the
// caller's own synchronisation.
#pragma once

#include <cstddef>
#include <vector>

namespace tw7 {

class Matrix {
 public:
  Matrix(short rows, short columns);
  // 3 x 3, row by row: element (i, j) is values[3i + j].
  explicit Matrix(double const* values);
  static Matrix identity(short n);
  static Matrix diagonal(double a, double b, double c);

  short rows() const { return m_rows; }
  short columns() const { return m_columns; }
  double& operator()(int row, int column) { return m_values[size_t(row) * m_columns + column]; }
  double operator()(int row, int column) const { return m_values[size_t(row) * m_columns + column]; }
  bool operator==(Matrix const& other) const = default;

  // r x k times k x c; a copy of the left operand when the sizes don't fit.
  Matrix operator*(Matrix const& right) const;
  Matrix operator*(double factor) const;
  // Gauss-Jordan with partial pivoting; a copy of itself when singular or
  // not square, so callers detect failure by comparing with the input.
  Matrix inverse() const;

 private:
  short m_rows, m_columns;
  std::vector<double> m_values;
};

}  // namespace tw7
