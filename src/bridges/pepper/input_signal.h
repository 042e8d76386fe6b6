// How a monitor chooses and combines its inputs, and the signal at each port.
// Every code, selection, layout and mode is libmmc's number, passed through
// uninterpreted. One object per request, on the caller's thread; nothing is
// kept between requests.
//
// Linked (libmmc_input.h, libmmc_plain.def): the input port, USB selection,
// layout and input signal mode functions. Every other one is looked up by
// name at each request (404 when libmmc lacks it, "supports" included).
#pragma once

#include <libmmc_input.h>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

#define PEPPER_INPUT_RESOURCE(Class)                                                        \
  class Class : public ::brioche::MonitorBridgeTemplate {                                   \
   public:                                                                                  \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                                     \
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override; \
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override; \
  };

// A flag: GET "supports" or true for any nonzero value; PUT only a boolean.
PEPPER_INPUT_RESOURCE(InputAuto)
// GET one code as a bare integer, several as an array; PUT a code or a
// non-empty array of codes.
PEPPER_INPUT_RESOURCE(InputPort)
// GET needs "usbSelection" (the ports of each output segment, always an
// array); PUT {"usbSelection", "inputPorts"}.
PEPPER_INPUT_RESOURCE(InputPortUSBSelectionSetting)
// GET "supports" and/or "supportsActive", else {"usbSelection"} plus
// "usbSelectionActive" where the monitor has one; PUT {"usbSelection"}.
PEPPER_INPUT_RESOURCE(USBSelection)
// GET "supports" ({"supports", "hasMultipleSettings"}) or the value; PUT a
// number or a boolean.
PEPPER_INPUT_RESOURCE(KVMSetting)
// GET "supports", "count" or the layout; PUT a number.
PEPPER_INPUT_RESOURCE(Layout)
// GET "supports" or the mode; PUT a number.
PEPPER_INPUT_RESOURCE(SplitDisplayMode)
// The on/off form (a boolean) on monitors of the first generation, else the
// numbered form; PUT a boolean for the first, a number for the second.
PEPPER_INPUT_RESOURCE(SignalSelectSupportMode)

#undef PEPPER_INPUT_RESOURCE

// GET only: "supports" or the mode.
class InputSignalMode : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET only: "supports" (any port at all) or the ports as an array.
class USBCAltModePort : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// GET only: per current input port, the signal that arrives there, walked
// inside the monitor's critical section. Where the monitor can point its
// target selection at a port, each port is selected in turn (and the
// selection ended again) so its InfoFrame and, on the ST 2110 input, the
// stream parameters can be read too.
class SignalInformation : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

// The entry of one port: {"inputPort"} and each group whose read succeeded.
// `index` goes to the signal reads; `target` tells that the port is the
// current target selection, which adds the InfoFrame reads. Failed reads are
// left out, never reported; only a missing libmmc function fails (404).
pocketjson::Value GetSignalInformation(char const* serial, char const* product, unsigned int index,
                                       MmCtrlInputPort port, bool target);

}  // namespace brioche::bridge
