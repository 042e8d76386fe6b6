// A calibration library for the tests that records each call with its
// arguments as numbers, so a test can compare what reached libpanelcal2.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "panelcal2/libpanelcal2.h"

struct MCLUT {
  std::vector<double> values;
};

namespace recording {

struct Call {
  std::string name;
  std::vector<double> args;
  bool operator==(Call const& o) const { return name == o.name && args == o.args; }
};

inline void PrintTo(Call const& c, std::ostream* os) {
  *os << c.name << "(";
  for (double a : c.args) *os << a << " ";
  *os << ")";
}

std::vector<Call>& calls();
void reset();
// The handle every MCCreate* answers.
MCCalibratorHandle fakeHandle();
// What the candela-map query answers: its count and status.
extern uint32_t candelaCount;
extern int32_t candelaStatus;
// What MCCancelCalibration answers (0 until set).
extern int32_t cancelStatus;
// Registered callbacks, as the last MCSet*Callback left them.
extern MCColorPatchCallback patchCallback;
extern MCCheckColourPrecisionCallback colourCallback;
extern void* baseUser;

}  // namespace recording
