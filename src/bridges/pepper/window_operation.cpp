/*
 * Turns GET and PUT requests into libmmc calls for one monitor's window layout, wall light, key
 * lock, virtual keys and indicator. Four resources differ just in a constant table of function
 * names and operation texts, which the shared Get and Put of SingleValueResource read; the others
 * have methods of their own. Data is checked before the call that uses it, so a refused request
 * does not reach the monitor. Functions named by a string go through mmc::checked or
 * mmc::supported, while the linked ones are called directly and their status is tested on the
 * spot.
 */
#include "window_operation.h"

#include <libmmc_window.h>

#include "mmc.h"

namespace brioche::bridge {

namespace {

// These tables need static storage: a resource keeps a reference to its table, not a copy, so a
// temporary would leave that reference dangling.
constexpr SingleValueControl kQuorvPbyPLayout{
    "MmCtrlSupportedQuorvPbyPLayout", "MmCtrlGetQuorvPbyPLayout", "Get Quorv PbyP layout.",
    "MmCtrlSetQuorvPbyPLayout",       "Set Quorv PbyP layout.",   false,
};
constexpr SingleValueControl kQuorvActiveWindow{
    "MmCtrlSupportedQuorvActiveWindow", "MmCtrlGetQuorvActiveWindow", "Get Quorv active window.",
    "MmCtrlSetQuorvActiveWindow",       "Set Quorv active window.",   false,
};
// The one table that asks for the unsigned conversion: a PUT of -1 is sent as 0 here, while the
// other three send -1.
constexpr SingleValueControl kQuickCheck{
    "MmCtrlSupportedQuickCheck", "MmCtrlGetQuickCheck", "Get quick check.",
    "MmCtrlSetQuickCheck",       "Set quick check.",    true,
};
constexpr SingleValueControl kWallLightState{
    "MmCtrlSupportedWallLightStatus", "MmCtrlGetWallLightStatus", "Get wall light status.",
    "MmCtrlSetWallLightStatus",       "Set wall light status.",   false,
};

// A default-constructed Value is JSON null, the answer of a PUT that has nothing to report.
pocketjson::Value null() { return pocketjson::Value(); }

// The 64-bit conversion (default 0) cut to its low 32 bits, so -1 travels as
// 0xFFFFFFFF.
int32_t low32(pocketjson::Value const& v) { return static_cast<int32_t>(static_cast<uint32_t>(v.toInt64(0))); }

// libmmc's 32-bit values are answered as unsigned integers.
pocketjson::Value asUnsigned(int32_t v) { return pocketjson::Value(static_cast<uint32_t>(v)); }

}  // namespace

QuorvPbyPLayout::QuorvPbyPLayout(std::string path) : SingleValueResource(std::move(path), kQuorvPbyPLayout) {}
QuorvActiveWindow::QuorvActiveWindow(std::string path) : SingleValueResource(std::move(path), kQuorvActiveWindow) {}
QuickCheck::QuickCheck(std::string path) : SingleValueResource(std::move(path), kQuickCheck) {}
WallLightState::WallLightState(std::string path) : SingleValueResource(std::move(path), kWallLightState) {}

BridgeResult SingleValueResource::Get(char const* serial, char const* product, BridgeData const& request) {
  SingleValueControl const& c = control_;
  // The key's presence decides and its value is not looked at, so {"supports":false} asks the
  // question too.
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(c.supported, serial, product));
  // Preset because a status that passes without writing the value leaves it as it is; the answer
  // is then 0.
  int32_t value = 0;
  mmc::checked(c.getText, c.get, serial, product, &value);
  return BridgeResultOK(asUnsigned(value));
}

BridgeResult SingleValueResource::Put(char const* serial, char const* product, BridgeData const& request) {
  SingleValueControl const& c = control_;
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // Through low32, 4294967297 (2^32 + 1) goes out as 1. The unsigned path takes 3000000000, whose
  // cast to int32_t gives -1294967296, and asUnsigned turns that back into 3000000000 on a read.
  int32_t const value = c.unsignedData ? static_cast<int32_t>(request.data.toUInt(0)) : low32(request.data);
  mmc::checked(c.setText, c.set, serial, product, value);
  return BridgeResultOK(null());
}

BridgeResult QuorvEnableWholeWindowColorSetting::Get(char const* serial, char const* product,
                                                     BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedEnableWholeWindowColorSetting", serial, product));
  int32_t value = 0;
  mmc::checked("Get Quorv enable whole window color setting.", "MmCtrlGetEnableWholeWindowColorSetting", serial,
               product, &value);
  // A nonzero reading other than 1 is true as well, so a stored 3 answers true although PUT writes
  // just 1 or 0.
  return BridgeResultOK(value != 0);
}

BridgeResult QuorvEnableWholeWindowColorSetting::Put(char const* serial, char const* product,
                                                     BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  mmc::checked("Set Quorv enable whole window color setting.", "MmCtrlSetEnableWholeWindowColorSetting", serial,
               product, int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

BridgeResult WallLightBrightness::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedWallLightBrightness", serial, product));
  if (request.query.hasKey("range")) {
    uint32_t maximum = 0, minimum = 0;
    // libmmc takes the pointer for the maximum first. Both pointers have the same type, so
    // swapping them would compile and exchange the limits.
    mmc::checked("Get range wall light brightness.", "MmCtrlGetRangeWallLightBrightness", serial, product, &maximum,
                 &minimum);
    pocketjson::Value range;
    range["min"] = minimum;
    range["max"] = maximum;
    return BridgeResultOK(range);
  }
  uint32_t value = 0;
  mmc::checked("Get wall light brightness.", "MmCtrlGetWallLightBrightness", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult WallLightBrightness::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // -1 is converted to 0 and 2.5 to 3. The braces make the compiler reject a conversion that would
  // narrow.
  mmc::checked("Set wall light brightness.", "MmCtrlSetWallLightBrightness", serial, product,
               uint32_t{request.data.toUnsigned(0)});
  return BridgeResultOK(null());
}

BridgeResult KeyLock::Get(char const* serial, char const* product, BridgeData const& request) {
  bool const supports = request.query.hasKey("supports");
  bool const supportsAll = request.query.hasKey("supportsAll");
  // The pair must be tested before the single keys, otherwise the "supports" branch would return
  // and drop the other answer.
  if (supports && supportsAll) {
    pocketjson::Value answer;
    answer["supports"] = MmCtrlSupportedKeyLockSetting(serial, product) != 0;
    answer["supportsAll"] = MmCtrlSupportedAllKeyLock(serial, product) != 0;
    return BridgeResultOK(answer);
  }
  if (supports) return BridgeResultOK(MmCtrlSupportedKeyLockSetting(serial, product) != 0);
  if (supportsAll) return BridgeResultOK(MmCtrlSupportedAllKeyLock(serial, product) != 0);
  int32_t state = 0;
  BridgeCheckMmError(MmCtrlGetKeyLockState(serial, product, &state), "Get key lock state.");
  return BridgeResultOK(asUnsigned(state));
}

BridgeResult KeyLock::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& timeout = request.data["timeout"];
  // A plain number has no numeric "timeout" and takes the else branch. So does {"timeout":"30"},
  // which then fails the number check there.
  if (timeout.isNumber()) {
    // A value beyond 16 bits becomes 0 and does not wrap: 70000 sends 0, not 4464.
    BridgeCheckMmError(MmCtrlSetTimeoutKeyLock(serial, product, uint16_t{timeout.toUShort(0)}),
                       "Set timeout key lock.");
  } else {
    BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
    BridgeCheckMmError(MmCtrlSetKeyLockState(serial, product, low32(request.data)), "Set key lock state.");
  }
  return BridgeResultOK(null());
}

BridgeResult VirtualKey::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedVirtualKey(serial, product) != 0);
  BridgeCheckRequestCondition(request.query.hasKey("available"), "Query is allowed only supports or available.");
  // The list ends at the first failing index; that status is the end, not an
  // error, and a list that ends at once is answered null.
  pocketjson::Value keys;
  uint32_t index = 0;
  // The loop also ends if the index wraps from 0xFFFFFFFF to 0, so no index is asked twice.
  do {
    int32_t key = 0;
    // Tests the raw status, because BridgeCheckMmError would turn the normal end of the list into
    // a failed request.
    if (MmCtrlEnumVirtualKey(serial, product, index, &key) < 0) break;
    keys.push_back(asUnsigned(key));
  } while (++index != 0);
  return BridgeResultOK(keys);
}

BridgeResult VirtualKey::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  BridgeCheckMmError(MmCtrlSetVirtualKey(serial, product, low32(request.data)), "Set virtual key.");
  return BridgeResultOK(null());
}

BridgeResult OSDIndicator::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& action = request.data["action"];
  BridgeCheckRequestCondition(action.isString(), "data must have action.");
  std::string const name = action.toString("");
  // The comparison is exact, so "Show" is refused.
  BridgeCheckRequestCondition(name == "show" || name == "hide", "data.action must be 'show' or 'hide'.");
  if (name == "show") {
    int32_t keyLockState = 0;
    // A keyLockState in a show request is not read. The answer is the state libmmc writes here,
    // which the client can send back in its hide.
    BridgeCheckMmError(MmCtrlShowIndicatorOSD(serial, product, &keyLockState), "Show OSD indicator.");
    return BridgeResultOK(asUnsigned(keyLockState));
  }
  pocketjson::Value const& keyLockState = request.data["keyLockState"];
  BridgeCheckRequestCondition(keyLockState.isNumber(), "data must have keyLockState when action is hide.");
  BridgeCheckMmError(MmCtrlHideIndicatorOSD(serial, product, low32(keyLockState)), "Hide OSD indicator.");
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
