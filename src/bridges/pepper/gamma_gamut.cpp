#include "gamma_gamut.h"

#include <cstring>

#include "mmc.h"
#include "monitor_lock.h"

namespace brioche::bridge {

namespace {

constexpr uint32_t kPaperGamma = 263;
constexpr uint32_t kNoSelection = 0xFFFFFFFFu;

pocketjson::Value null() { return pocketjson::Value(); }

// The low 32 bits of the integer conversion, as the monitor's codes are.
uint32_t code(pocketjson::Value const& value) { return static_cast<uint32_t>(value.toInt64(0)); }

std::vector<uint32_t> enumerate(char const* name, char const* serial, char const* product) {
  std::vector<uint32_t> codes;
  uint32_t value = 0;
  for (uint32_t index = 0; mmc::call<MmError>(name, serial, product, index, &value) >= 0; ++index)
    codes.push_back(value);
  return codes;
}

pocketjson::Value answerList(std::vector<uint32_t> const& codes) {
  pocketjson::Value list;  // null when empty
  for (uint32_t c : codes) list.push_back(pocketjson::Value(c));
  return list;
}

// The part that Gamma and Gamut share.
struct CodeControl {
  char const* supported;
  std::vector<uint32_t> (*available)(char const*, char const*);
  char const* get;
  char const* getText;
};

BridgeResult getCode(CodeControl const& c, char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(c.supported, serial, product));
  if (request.query.hasKey("available")) return BridgeResultOK(answerList(c.available(serial, product)));
  uint32_t value = 0;
  mmc::checked(c.getText, c.get, serial, product, &value);
  return BridgeResultOK(value);
}

constexpr CodeControl kGamma{"MmCtrlSupportedGammaIndex", MmCtrlGetSupportedGammaIndex, "MmCtrlGetGammaIndex",
                             "Get gamma index."};
constexpr CodeControl kGamut{"MmCtrlSupportedGamutIndex", MmCtrlGetSupportedGamutIndex, "MmCtrlGetGamutIndex",
                             "Get gamut index."};

// An on/off switch: GET reads a zeroed 32-bit cell, PUT writes 1 or 0.
struct SwitchControl {
  char const* supported;
  char const* get;
  char const* getText;
  char const* set;
  char const* setText;
};

BridgeResult getSwitch(SwitchControl const& c, char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(c.supported, serial, product));
  int32_t flag = 0;
  mmc::checked(c.getText, c.get, serial, product, &flag);
  return BridgeResultOK(flag != 0);
}

BridgeResult putSwitch(SwitchControl const& c, char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  mmc::checked(c.setText, c.set, serial, product, int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

constexpr SwitchControl kGamutClipping{"MmCtrlSupportedClipping", "MmCtrlGetClipping", "Get gamut clipping.",
                                       "MmCtrlSetClipping", "Set gamut clipping."};
constexpr SwitchControl kHLGClipping{"MmCtrlSupportedHLGSystemGammaClipping", "MmCtrlGetHLGSystemGammaClipping",
                                     "Get HLG system gamma clipping.", "MmCtrlSetHLGSystemGammaClipping",
                                     "Set HLG system gamma clipping."};

// Runs `operation` (answering its status) with the colour mode `mode`
// addressed: inside the critical section, the selection always ended before
// the operation's status is judged.
template <class Operation>
void withTargetSelection(char const* serial, char const* product, uint32_t mode, char const* text,
                         Operation operation) {
  CriticalSectionLock section(serial, product);
  MmError const selected = mmc::call<MmError>("MmCtrlSetTargetSelectionMode", serial, product, mode);
  if (selected < 0) BridgeCheckMmError(selected, "Set target selection mode.");
  // Once set, the selection is ended whatever the operation does, a missing
  // function included; ending it is best effort and never hides the answer.
  struct EndSelection {
    char const* serial;
    char const* product;
    ~EndSelection() {
      try {
        mmc::call<MmError>("MmCtrlSetTargetSelectionMode", serial, product, kNoSelection);
      } catch (...) {
      }
    }
  };
  MmError status;
  {
    EndSelection end{serial, product};
    status = operation();
  }
  BridgeCheckMmError(status, text);
}

uint32_t modeSelector(pocketjson::Value const& holder) { return holder["mode"].toUInt(kNoSelection); }

using Window = MmCtrlIFSCalibrationWindow;
static_assert(sizeof(Window) == 8, "the window layout is fixed by libmmc");

Window readWindow(char const* serial, char const* product) {
  Window window{};
  mmc::checked("Get IFS calibration window.", "MmCtrlGetIFSCalibrationWindow", serial, product, &window);
  return window;
}

}  // namespace

std::vector<uint32_t> MmCtrlGetSupportedGammaIndex(char const* serial, char const* product) {
  return enumerate("MmCtrlEnumGammaIndex", serial, product);
}

std::vector<uint32_t> MmCtrlGetSupportedGamutIndex(char const* serial, char const* product) {
  return enumerate("MmCtrlEnumGamutIndex", serial, product);
}

// --- Gamma and Gamut -------------------------------------------------------------

BridgeResult Gamma::Get(char const* serial, char const* product, BridgeData const& request) {
  return getCode(kGamma, serial, product, request);
}

BridgeResult Gamma::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  uint32_t const value = code(request.data);
  if (value == kPaperGamma)
    for (char const* model : kProductsWithoutPaperGamma)
      if (std::strcmp(product, model) == 0) return BridgeResultOK(null());
  mmc::checked("Set gamma index.", "MmCtrlSetGammaIndex", serial, product, value);
  return BridgeResultOK(null());
}

BridgeResult Gamut::Get(char const* serial, char const* product, BridgeData const& request) {
  return getCode(kGamut, serial, product, request);
}

BridgeResult Gamut::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set gamut index.", "MmCtrlSetGamutIndex", serial, product, code(request.data));
  return BridgeResultOK(null());
}

// --- Switches --------------------------------------------------------------------

BridgeResult GamutClipping::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSwitch(kGamutClipping, serial, product, request);
}
BridgeResult GamutClipping::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSwitch(kGamutClipping, serial, product, request);
}
BridgeResult HLGSystemGammaClipping::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSwitch(kHLGClipping, serial, product, request);
}
BridgeResult HLGSystemGammaClipping::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSwitch(kHLGClipping, serial, product, request);
}

// --- Flavor ------------------------------------------------------------------------

BridgeResult Flavor::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedFlavor", serial, product));
  uint32_t flavor = 0;
  if (request.query.hasKey("preset")) {
    int32_t mode = 0;
    mmc::checked("Get mode.", "MmCtrlGetMode", serial, product, &mode);
    mmc::checked("Get preset flavor.", "MmCtrlGetPresetFlavor", serial, product, mode, &flavor);
    return BridgeResultOK(flavor);
  }
  mmc::checked("Get flavor.", "MmCtrlGetFlavor", serial, product, &flavor);
  return BridgeResultOK(flavor);
}

BridgeResult Flavor::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set flavor.", "MmCtrlSetFlavor", serial, product, code(request.data));
  return BridgeResultOK(null());
}

// --- HLGSystemGamma ----------------------------------------------------------------

BridgeResult HLGSystemGamma::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedHLGSystemGamma", serial, product));
  int32_t enable = 0;
  uint32_t systemGamma = 0xFFFFFFFFu;
  mmc::checked("Get HLG system gamma enable.", "MmCtrlGetHLGSystemGammaEnable", serial, product, &enable);
  mmc::checked("Get HLG system gamma.", "MmCtrlGetHLGSystemGamma", serial, product, &systemGamma);
  pocketjson::Value answer;
  answer["enable"] = enable != 0;
  answer["systemGamma"] = systemGamma;
  return BridgeResultOK(answer);
}

BridgeResult HLGSystemGamma::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  if (request.data.hasKey("enable"))
    mmc::checked("Set HLG system gamma enable.", "MmCtrlSetHLGSystemGammaEnable", serial, product,
                 int32_t{request.data["enable"].toBool(false) ? 1 : 0});
  if (request.data.hasKey("systemGamma"))
    mmc::checked("Set HLG system gamma.", "MmCtrlSetHLGSystemGamma", serial, product,
                 code(request.data["systemGamma"]));
  return BridgeResultOK(null());
}

// --- HybridGammaPXL ----------------------------------------------------------------

BridgeResult HybridGammaPXL::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedHybridGammaPXL", serial, product));
  uint32_t const mode = modeSelector(request.query);
  int32_t flag = 0;
  auto read = [&] { return mmc::call<MmError>("MmCtrlGetHybridGammaPXL", serial, product, &flag); };
  if (mode == kNoSelection)
    BridgeCheckMmError(read(), "Get HybridGammaPXL.");
  else
    withTargetSelection(serial, product, mode, "Get HybridGammaPXL.", read);
  return BridgeResultOK(flag != 0);
}

BridgeResult HybridGammaPXL::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  uint32_t const mode = modeSelector(request.data);
  bool const on = request.data.isObject() ? request.data["enabled"].toBool(false) : request.data.toBool(false);
  auto write = [&] {
    return mmc::call<MmError>("MmCtrlSetHybridGammaPXL", serial, product, int32_t{on ? 1 : 0});
  };
  if (mode == kNoSelection)
    BridgeCheckMmError(write(), "Set HybridGammaPXL.");
  else
    withTargetSelection(serial, product, mode, "Set HybridGammaPXL.", write);
  return BridgeResultOK(null());
}

// --- IFSCalibrationWindow ------------------------------------------------------------

BridgeResult IFSCalibrationWindow::Get(char const* serial, char const* product, BridgeData const& request) {
  bool const supported = mmc::supported("MmCtrlSupportedIFSCalibrationWindow", serial, product);
  if (request.query.hasKey("supports")) return BridgeResultOK(supported);
  if (!supported) BridgeCheckMmError(static_cast<MmError>(0x80000007u), "Support IFS calibration window.");
  Window const window = readWindow(serial, product);
  pocketjson::Value answer;
  answer["state"] = window.state;
  answer["color"]["red"] = uint32_t{window.red};
  answer["color"]["green"] = uint32_t{window.green};
  answer["color"]["blue"] = uint32_t{window.blue};
  return BridgeResultOK(answer);
}

BridgeResult IFSCalibrationWindow::Put(char const* serial, char const* product, BridgeData const& request) {
  // Only what the data names changes; anything else is written back as read.
  Window window = readWindow(serial, product);
  pocketjson::Value const& state = request.data["state"];
  if (state.isNumber()) window.state = code(state);
  pocketjson::Value const& colour = request.data["color"];
  if (colour.isObject()) {
    window.red = colour["red"].toUChar(0);
    window.green = colour["green"].toUChar(0);
    window.blue = colour["blue"].toUChar(0);
  }
  mmc::checked("Set IFS calibration window.", "MmCtrlSetIFSCalibrationWindow", serial, product, window);
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
