// The steps of a calibration run. Each step is one object with its progress
// codes and whether a cancel is honoured at its ends; run() reports the
// progress, processes and checks for a cancel. Steps throw mmerror_exception
// for every failure. All run on the calibrator's thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calibrator.h"

namespace Logic {

class MCLogic {
 public:
  MCLogic(uint32_t begin, uint32_t end, bool cancellable) : begin(begin), end(end), cancellable(cancellable) {}
  virtual ~MCLogic() = default;
  virtual void process(MCCalibrator& c) = 0;
  virtual bool reportsProgress() const { return true; }
  void run(MCCalibrator& c);

  uint32_t begin, end;
  bool cancellable;
};

// --- Monitor set-up and restore ---
class MCInitMonitor : public MCLogic {
 public:
  MCInitMonitor() : MCLogic(2, 3, true) {}
};
class MCCalInitMonitor : public MCInitMonitor {
 public:
  void process(MCCalibrator& c) override;
};
class MCStdInitMonitor : public MCInitMonitor {
 public:
  void process(MCCalibrator& c) override;
};
class MCFinishMonitor : public MCLogic {
 public:
  MCFinishMonitor() : MCLogic(24, 25, false) {}
};
class MCCalFinishMonitor : public MCFinishMonitor {
 public:
  void process(MCCalibrator& c) override;
};
class MCStdFinishMonitor : public MCFinishMonitor {
 public:
  void process(MCCalibrator& c) override;
};

// --- Sensor ---
class MCInitSensor : public MCLogic {
 public:
  MCInitSensor() : MCLogic(4, 5, true) {}
  void process(MCCalibrator& c) override;
};
class MCInitIFSv3 : public MCInitSensor {
 public:
  void process(MCCalibrator& c) override;
};
class MCInitSSv2 : public MCInitSensor {
 public:
  void process(MCCalibrator& c) override;
};
class MCInitSwingSensor : public MCInitSensor {
 public:
  void process(MCCalibrator& c) override;
};
class MCInitGain : public MCLogic {
 public:
  MCInitGain() : MCLogic(8, 9, true) {}
  void process(MCCalibrator& c) override;
};
class MCFinishSensor : public MCLogic {
 public:
  MCFinishSensor() : MCLogic(22, 23, false) {}
  void process(MCCalibrator&) override {}
};
class MCFinishIFSv3 : public MCFinishSensor {
 public:
  void process(MCCalibrator& c) override;
};
class MCFinishSwingSensor : public MCFinishSensor {
 public:
  void process(MCCalibrator& c) override;
};

// --- Measuring and adjusting ---
class MCMeasurePrimaryColors : public MCLogic {
 public:
  MCMeasurePrimaryColors() : MCLogic(6, 7, true) {}
  void process(MCCalibrator& c) override;
};

class MCAdjustBrightness : public MCLogic {
 public:
  MCAdjustBrightness() : MCLogic(10, 11, true) {}
  void process(MCCalibrator& c) override;
  virtual bool adjust(MCCalibrator& c) = 0;

  bool directBrightness = false;
  bool standardMode = false;

 protected:
  void setStep(MCCalibrator& c, int step);
  void setRatio(MCCalibrator& c, double ratio);
  int currentStep(MCCalibrator& c);
  int lowestStep(MCCalibrator& c);
  int highestStep(MCCalibrator& c);
  void sdrLimitOff(MCCalibrator& c);
  // Uniformity and gamma temperature compensation back on; answers whether
  // the short wait applies.
  bool temperatureCompensationOn(MCCalibrator& c);
  double effectiveTarget(MCCalibrator& c) const;
  double patchLevel(MCCalibrator& c) const;
  double measureWhite(MCCalibrator& c);
  void swingReading(MCCalibrator& c);
  void builtinRefresh(MCCalibrator& c);
  bool search(MCCalibrator& c, double T, double& lastY);
  bool settle(MCCalibrator& c, double T, double firstY);
  bool contrastFallback(MCCalibrator& c, double T);
};
class MCAdjustBrightnessMax : public MCAdjustBrightness {
 public:
  bool adjust(MCCalibrator& c) override;
};
class MCAdjustBrightnessMin : public MCAdjustBrightness {
 public:
  bool adjust(MCCalibrator& c) override;
};
class MCAdjustBrightnessValue : public MCAdjustBrightness {
 public:
  bool adjust(MCCalibrator& c) override;
};

class MCAdjustWhite : public MCLogic {
 public:
  MCAdjustWhite() : MCLogic(12, 13, true) {}
  void process(MCCalibrator& c) override;

  struct Visit {
    int32_t count;
    double difference;
    std::array<uint16_t, 9> matrix;
  };
  // Books the matrix seen with this reading; on the twentieth visit of one
  // matrix replaces `matrix` with the best one seen and answers true.
  bool recordMatrix(double difference, std::array<uint16_t, 9>& matrix);
  std::vector<Visit> history;
};
// One convergence test and gain update of the white loop; d gets the
// brightness direction (1 up, -1 down, 0 none).
bool adjustWhiteConverged(MCCalibrator& c, colour const& T, colour const& m, double g[3], int& d);

class MCAdjustBlack : public MCLogic {
 public:
  MCAdjustBlack() : MCLogic(14, 15, true) {}
};
class MCAdjustBlackLevel : public MCAdjustBlack {
 public:
  void process(MCCalibrator& c) override;
};
class MCAdjustBlackBalance : public MCAdjustBlack {
 public:
  void process(MCCalibrator& c) override;
};
// One round of the black controllers: true when done, else the offsets moved.
bool blackLevelController(MCCalibrator& c, double target, double Y, double whiteY, unsigned n, double& offset);
bool blackBalanceController(MCCalibrator& c, colour const& target, colour const& measured, unsigned n,
                            double offsets[3]);
// The target black raised to the lowest luminance at which the panel can
// show its chromaticity (mixtures of the native black with two primaries).
colour reachableBlack(colour target, double requestedY, PrimaryColours const& measured);

class MCAdjustGamut : public MCLogic {
 public:
  MCAdjustGamut() : MCLogic(16, 17, true) {}
  void process(MCCalibrator& c) override;
};
// One correction of primary i in S; true when the reading is close enough.
bool gamutCorrectionStep(MCCalibrator& c, int i, colour const& target, colour const& reading, tw7::Matrix& S);

class MCAdjustGray : public MCLogic {
 public:
  MCAdjustGray() : MCLogic(18, 19, true) {}
  void process(MCCalibrator& c) override;
  bool reportsProgress() const override { return false; }
};
class MCAdjustGrayBalance : public MCAdjustGray {
 public:
  void process(MCCalibrator& c) override;
  bool reportsProgress() const override { return true; }
};
// Rebuilds one LUT channel between neighbouring done tones (sorted, 0
// first) so that it follows the red target curve.
void rebuildBetweenDone(std::vector<double>& lut, std::vector<double> const& red, std::vector<unsigned> const& done);
// Highest code the gray balance aims at, and its tone list (sorted).
unsigned grayTopCode(MCCalibrator const& c);
std::vector<unsigned> grayBalanceTones(MCCalibrator const& c, unsigned top);
// The standard policy's tones: the lowest tone bright enough, then those far
// enough above it.
std::vector<unsigned> standardPolicyTones(MCCalibrator const& c, std::vector<unsigned> const& tones,
                                          std::vector<double> const& redCurve);

class MCMeasureCalibratedColors : public MCLogic {
 public:
  MCMeasureCalibratedColors() : MCLogic(20, 21, true) {}
};
class MCCalMeasureCalibratedColors : public MCMeasureCalibratedColors {
 public:
  void process(MCCalibrator& c) override;
};
class MCCalMeasureCalibratedColorsSecond : public MCLogic {
 public:
  MCCalMeasureCalibratedColorsSecond() : MCLogic(0x8004, 0x8005, true) {}
  void process(MCCalibrator& c) override;
};
class MCStdMeasureCalibratedColors : public MCMeasureCalibratedColors {
 public:
  void process(MCCalibrator& c) override;
};
class MCStdMeasureMaxCandela : public MCLogic {
 public:
  MCStdMeasureMaxCandela() : MCLogic(0x8000, 0x8001, true) {}
  void process(MCCalibrator& c) override;
  colour white{};
  bool measured = false;
};
class MCStdMeasureCandelaMap : public MCLogic {
 public:
  MCStdMeasureCandelaMap() : MCLogic(0x8002, 0x8003, true) {}
  void process(MCCalibrator& c) override;
};
// 900 or 1000 cd/m2 for the high-luminance models, else -1 (measure at full brightness).
double maxCandelaTargetForModel(std::string const& product);
// Moves the luminance setting until the white is within tolerance of the
// target; false when it cannot get there.
bool adjustCandelaToLuminance(MCCalibrator& c, colour& white, double target, double tolerance);

// Shared sensor operations of several steps.
void checkSensorPosition(MCCalibrator& c);
void updateBlackCancelParameters(MCCalibrator& c);
void rezeroSensorAfterChange(MCCalibrator& c);
// Gains towards the target white from the measured primaries (0..1, largest 1).
std::array<double, 3> computeInitialGains(MCCalibrator& c);

}  // namespace Logic
