// Window layout and operation of one monitor: the Quorv picture-by-picture
// layout, active window and whole-window colour switch, the quick check, the
// wall light's state and brightness, the key lock, virtual keys and the
// on-screen indicator. Every value is libmmc's number, passed through
// uninterpreted. One object per request, on the caller's thread; nothing is
// kept between requests (the indicator's hide takes the key-lock state from
// its own request).
//
// The Quorv, quick-check and wall-light functions are looked up by name at
// each request (404 when libmmc lacks one, "supports" included); the key
// lock, virtual key and indicator functions are linked (libmmc_window.h).
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// The libmmc names and operation texts of one single-value setting.
struct SingleValueControl {
  char const* supported;
  char const* get;
  char const* getText;
  char const* set;
  char const* setText;
  bool unsignedData;  // PUT takes the unsigned conversion, else the 64-bit one cut to 32 bits
};

// GET "supports" or the value as an unsigned integer; PUT a number.
class SingleValueResource : public ::brioche::MonitorBridgeTemplate {
 public:
  SingleValueResource(std::string path, SingleValueControl const& control)
      : MonitorBridgeTemplate(std::move(path)), control_(control) {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) final;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) final;

 private:
  SingleValueControl const& control_;
};

class QuorvPbyPLayout : public SingleValueResource {
 public:
  explicit QuorvPbyPLayout(std::string path);
};

class QuorvActiveWindow : public SingleValueResource {
 public:
  explicit QuorvActiveWindow(std::string path);
};

class QuickCheck : public SingleValueResource {
 public:
  explicit QuickCheck(std::string path);
};

class WallLightState : public SingleValueResource {
 public:
  explicit WallLightState(std::string path);
};

// A flag: GET true for any nonzero value; PUT only a JSON boolean.
class QuorvEnableWholeWindowColorSetting : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports", "range" ({"min", "max"}) or the value; PUT a number, which
// the monitor, not the bridge, compares with the range.
class WallLightBrightness : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET "supports" and/or "supportsAll" (both: an object of the two), else the
// key-lock state; PUT {"timeout": seconds} locks for a time, a number sets
// the state.
class KeyLock : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// GET needs "supports" or "available" (the offered keys in enumeration
// order); PUT sends one key.
class VirtualKey : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

// PUT only: {"action": "show"} answers the key-lock state the monitor
// reports; {"action": "hide", "keyLockState": n} hides it again with n.
class OSDIndicator : public ::brioche::MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace brioche::bridge
