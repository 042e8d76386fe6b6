// The colour record of the outside colour library, as it crosses that
// library's interface and the monitor library's: one colour in every model at
// once, 144 bytes, offsets fixed. Plain value; zero it before a library fills it.
#pragma once

#include <cstdint>

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
struct colour {
  double cyan, magenta, yellow, black;  // process colours ("C", "M", "Y", "K" of the CMYK form)
  double R, G, B;
  double X, Y, Z;  // CIE XYZ
  double x, y;     // chromaticity
  std::uint32_t T;  // correlated colour temperature
  std::uint32_t reserved;
  double L, a, b;  // CIELAB
  double C, h;     // chroma and hue angle
};
static_assert(sizeof(colour) == 144, "colour record layout is fixed by the outside libraries");
#endif
