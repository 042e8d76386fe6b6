// Target tone curves: how a gamma record of the target becomes n values in
// 0..1 (power law, supplied curve, CIE L*, PQ), and the front LUT written from
// the three curves with per-channel black offsets. Throw mmerror_exception.
#pragma once

#include <string>
#include <vector>

#include "calibrator.h"
#include "front_lut.h"

// Supplied curve of m values onto n (m = n copies); values clamped to 0..1.
Curve resampleCurve(std::vector<double> const& source, unsigned n);
// L* running evenly from the black's to the white's; exactly 0 and 1 at the ends.
Curve lstarToneCurve(double whiteY, double blackY, unsigned n);
// 0x80000015 for a supplied curve without values.
Curve makeTargetCurve(MCTarget::Gamma const& gamma, double whiteY, double blackY, unsigned n);
// Name of a record in the "Target gamma" log line.
std::string gammaName(MCTarget::Gamma const& gamma);
void logTargetGammas(MCTarget const& t);
// Logs the L* / PQ line when all three channels use that curve.
void logCurveKind(MCTarget const& t, double whiteY, double blackY);

// LUT length of the run: 1024 with 10-bit patches, else 256.
inline unsigned lutLength(MCCalibrator const& c) { return c.flags & MC_FLAG_10BIT ? 1024 : 256; }

// o + (1 - o) x target curve per channel, into the front LUT.
void writeToneCurves(MCCalibrator& c, double oR, double oG, double oB);
