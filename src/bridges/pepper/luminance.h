// Luminance resources of one monitor: Brightness and Contrast (a device step
// or a percentage, passed to libmmc as given), Candela (cd/m2 with the
// monitor's read-out status) and CalibrationState (a flag). GET picks its
// variant by the first query key present ("supports", "range", then
// "percentage" for the step controls); PUT answers null.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// The libmmc names and operation texts of one step-and-percentage control.
struct StepControl {
  char const* supported;
  char const* range;
  char const* rangeText;
  bool rangeHasDefault;  // the range call has a third out-argument, the default step
  char const* getPercentage;
  char const* getPercentageText;
  char const* getStep;
  char const* getStepText;
  char const* setPercentage;
  char const* setPercentageText;
  char const* setStep;
  char const* setStepText;
};

class StepResource : public ::brioche::MonitorBridgeTemplate {
 public:
  StepResource(std::string path, StepControl const& control)
      : MonitorBridgeTemplate(std::move(path)), control_(control) {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) final;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) final;

 private:
  StepControl const& control_;
};

class Brightness : public StepResource {
 public:
  explicit Brightness(std::string path);
};

class Contrast : public StepResource {
 public:
  explicit Contrast(std::string path);
};

class Candela : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

class CalibrationState : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace brioche::bridge
