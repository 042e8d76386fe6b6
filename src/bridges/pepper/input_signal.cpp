/*
 * Answers requests about a monitor's inputs: the signal on each port, the ports shown, their
 * pairing with USB selections, and the layout, KVM and signal selection settings. A Get looks at
 * the query keys first and returns a support answer before it reads a value; a Put checks the data
 * before it writes and answers null. libmmc is reached either by direct calls or by name through
 * the mmc helpers, and a failed checked call ends the request with its operation text. Reading
 * signals is the one walk of many steps: it holds the critical section and selects one port after
 * another. No state is kept between requests.
 */
#include "input_signal.h"

#include <string_view>
#include <vector>

#include "mmc.h"
#include "monitor_lock.h"

namespace brioche::bridge {

namespace {

pocketjson::Value null() { return pocketjson::Value(); }

// The 64-bit conversion cut to its low 32 bits, so -1 travels as 0xFFFFFFFF.
uint32_t low32(pocketjson::Value const& v, long long fallback = 0) { return static_cast<uint32_t>(v.toInt64(fallback)); }

// The value is made an array from the start, so an empty list answers [] and not null.
pocketjson::Value codes(std::vector<MmCtrlInputPort> const& list) {
  pocketjson::Value answer(pocketjson::Type::Array);
  for (MmCtrlInputPort code : list) answer.push_back(pocketjson::Value(code));
  return answer;
}

// Models whose target selection does not describe an input port: their
// signals are read by list index, without InfoFrames.
constexpr std::string_view kModelsWithoutPortTarget[] = {"TW3210M", "TW2460S"};

// Both conditions must hold: the monitor reports target selection and its model is not listed. The
// comparison is exact and respects case.
bool portTargetAllowed(char const* serial, char const* product) {
  bool const supported = mmc::supported("MmCtrlSupportedTargetSelection", serial, product);
  std::string_view model(product);
  // Cuts a suffix off the product, so "TW2460S-X" is compared as "TW2460S". Without a '-', find
  // gives npos and substr keeps the whole name.
  model = model.substr(0, model.find('-'));
  for (std::string_view listed : kModelsWithoutPortTarget)
    if (model == listed) return false;
  return supported;
}

// A signal read succeeded: any non-negative status, or 0x80000006.
bool succeeded(MmError status) { return status >= 0 || status == MmError(0x80000006u); }

// libmmc fills these structures through plain pointers in calls made by name, so the compiler
// cannot compare the layouts. A changed field would make the library write past the structure or
// into the wrong members; the sizes stop the build first.
static_assert(sizeof(MmCtrlSignalInformation) == 48);
static_assert(sizeof(MmCtrlSignalInfoFrame) == 24);
static_assert(sizeof(MmCtrlSignalInfoFrameST2110) == 48);

pocketjson::Value pair(pocketjson::Value horizontal, pocketjson::Value vertical) {
  pocketjson::Value v;
  v["horizontal"] = horizontal;
  v["vertical"] = vertical;
  return v;
}

// Ends the target selection that the walk set, also when an error ends the
// request, so a read leaves the monitor's selection as it found it.
class PortTarget {
 public:
  // If the selection is refused, checked throws out of the constructor. The destructor then does
  // not run, which is right because there is no selection to end.
  PortTarget(char const* serial, char const* product, MmCtrlInputPort port) : serial_(serial), product_(product) {
    mmc::checked("Set target selection input port.", "MmCtrlSetTargetSelectionInputPort", serial, product, port);
  }
  // May run while an exception is already unwinding, and an exception leaving a destructor ends
  // the process. The status is therefore ignored and a throw from the call by name is swallowed.
  ~PortTarget() {
    try {
      mmc::call<MmError>("MmCtrlSetTargetSelectionInputPort", serial_, product_, MmCtrlInputPort{MMC_INPUT_PORT_NONE});
    } catch (...) {
    }
  }
  // A copy would end the selection a second time, possibly while the original is still reading.
  PortTarget(PortTarget const&) = delete;
  PortTarget& operator=(PortTarget const&) = delete;

 private:
  // Borrowed pointers: both strings must outlive the object, since the destructor uses them again.
  char const* serial_;
  char const* product_;
};

}  // namespace

// Collects what can be read and leaves out the keys of a read that failed, so one silent port does
// not spoil the whole answer; inputPort is present in any case. With target true the port must
// already be selected by the caller, and index counts within that selection.
pocketjson::Value GetSignalInformation(char const* serial, char const* product, unsigned int index,
                                       MmCtrlInputPort port, bool target) {
  pocketjson::Value entry;
  entry["inputPort"] = port;

  // Zeroed first because 0x80000006 also counts as success: fields that such a call leaves alone
  // are then reported as 0 and not as stack contents.
  MmCtrlSignalInformation info{};
  if (succeeded(mmc::call<MmError>("MmCtrlGetSignalInformation", serial, product, index, &info))) {
    entry["syncPolarity"] = pair(info.horizontalSyncPolarity, info.verticalSyncPolarity);
    entry["syncStatus"] = info.syncStatus;
    entry["scanType"] = info.scanType;
    entry["isSyncOnGreen"] = info.syncOnGreen != 0;
    entry["isComposite"] = info.composite != 0;
    entry["isDualLink"] = info.dualLink != 0;
    entry["isDigital"] = info.digital != 0;
    entry["frequency"] = pair(info.horizontalFrequency, info.verticalFrequency);
  }

  uint32_t horizontal = 0, vertical = 0;
  if (succeeded(mmc::call<MmError>("MmCtrlGetSignalResolution", serial, product, index, &horizontal, &vertical)))
    entry["resolution"] = pair(horizontal, vertical);

  // The InfoFrame call takes no index, so it can be tied to a port only through the target
  // selection. Without one the entry ends here.
  if (!target) return entry;
  MmCtrlSignalInfoFrame frame{};
  // The frame names its own port. Its values are taken over only when that is the port asked for,
  // so the colour data of another input does not end up in this entry.
  if (succeeded(mmc::call<MmError>("MmCtrlGetSignalInfoFrame", serial, product, &frame)) && frame.inputPort == port) {
    entry["inputRange"] = frame.inputRange;
    entry["colorDepth"] = frame.colorDepth;
    entry["colorFormat"] = frame.colorFormat;
    entry["colorimetry"] = frame.colorimetry;
    entry["eotf"] = frame.eotf;
  }
  // The stream parameters follow the port the InfoFrame names, whether or
  // not that read succeeded.
  if (frame.inputPort == MMC_INPUT_PORT_ST2110) {
    MmCtrlSignalInfoFrameST2110 stream{};
    // The stream values are gathered in their own object and attached only after a successful
    // read, so st2110 is either complete or absent.
    if (succeeded(mmc::call<MmError>("MmCtrlGetSignalInfoFrameST2110", serial, product, &stream))) {
      pocketjson::Value st;
      st["exactFrameRate"] = stream.exactFrameRate;
      st["structure"] = stream.structure;
      st["width"] = stream.width;
      st["height"] = stream.height;
      st["packingMode"] = stream.packingMode;
      st["smpteStandardNumber"] = stream.smpteStandardNumber;
      st["isInterlace"] = stream.interlace != 0;
      st["isSegmented"] = stream.segmented != 0;
      st["transferCharacteristicSystem"] = stream.transferCharacteristicSystem;
      st["signalEncodingRange"] = stream.signalEncodingRange;
      st["maxUDPPacketSize"] = stream.maxUDPPacketSize;
      st["aspectRatio"] = stream.aspectRatio;
      entry["st2110"] = st;
    }
  }
  return entry;
}

// Returns one entry per input port, in the order libmmc lists them. The count is read before the
// critical section is entered, so a monitor without ports answers [] without taking it.
BridgeResult SignalInformation::Get(char const* serial, char const* product, BridgeData const&) {
  pocketjson::Value answer(pocketjson::Type::Array);
  bool const target = portTargetAllowed(serial, product);
  uint32_t const n = mmc::bounded(MmCtrlGetInputPortCount(serial, product), mmc::kMaxCount, "Get input ports.");
  if (n == 0) return BridgeResultOK(answer);

  // The walk moves the target selection: no other user of the monitor that
  // respects the critical section may come in between.
  CriticalSectionLock section(serial, product);
  // The ports are read inside the section, so that the list and the walk over it belong together.
  std::vector<MmCtrlInputPort> ports(n, 0);
  BridgeCheckMmError(MmCtrlGetInputPorts(serial, product, ports.data(), n), "Get input ports.");
  for (uint32_t i = 0; i < n; ++i) {
    if (target) {
      // Lives for one turn of the loop, so each selection is ended before the next port is
      // selected. It is also destroyed before the section, which means the selection is ended
      // while the section is still held, even when a read throws.
      PortTarget selected(serial, product, ports[i]);
      answer.push_back(GetSignalInformation(serial, product, 0, ports[i], true));
    } else {
      // Without a selection the signal is addressed by its place in the list. For three ports the
      // indexes are 0, 1 and 2, whereas the branch above passes 0 each time and lets the selection
      // choose the port.
      answer.push_back(GetSignalInformation(serial, product, i, ports[i], false));
    }
  }
  return BridgeResultOK(answer);
}

BridgeResult InputAuto::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedInputAuto", serial, product));
  int32_t value = 0;
  mmc::checked("Get InputAuto.", "MmCtrlGetInputAuto", serial, product, &value);
  return BridgeResultOK(value != 0);
}

BridgeResult InputAuto::Put(char const* serial, char const* product, BridgeData const& request) {
  // Accepts real JSON booleans only; 0, 1 or "true" are refused before the monitor is called.
  BridgeCheckRequestCondition(request.data.isBool(), "data must be false or true.");
  // A call by name has no declaration to convert the argument, so the flag is passed as an
  // explicit int32_t.
  mmc::checked("Set InputAuto.", "MmCtrlSetInputAuto", serial, product, int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

// The shape of the answer depends on the number of ports: one port answers a bare number such as
// 5, two answer an array such as [5,6]. Callers have to handle both.
BridgeResult InputPort::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedInputPort(serial, product) != 0);
  uint32_t const n = mmc::bounded(MmCtrlGetInputPortCount(serial, product), mmc::kMaxCount, "Get input ports.");
  std::vector<MmCtrlInputPort> list(n, 0);
  // A failed read is not reported as such: the list is then empty, and an
  // empty list is the one failure this resource answers.
  if (n > 0 && MmCtrlGetInputPorts(serial, product, list.data(), n) < 0) list.clear();
  // The status is made up here: an empty list, whether from a count of 0 or a failed read, becomes
  // 0x80000000.
  BridgeCheckMmError(list.empty() ? MmError(0x80000000u) : MmError(0), "Get input ports.");
  if (list.size() == 1) return BridgeResultOK(pocketjson::Value(list.front()));
  return BridgeResultOK(codes(list));
}

// A single number is treated as a list of one. The elements are all checked before the one setter
// call, so a bad third element leaves the first two unwritten as well.
BridgeResult InputPort::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isNumber() || data.isArray(), "data must be number or array.");
  std::vector<MmCtrlInputPort> list;
  if (data.isArray()) {
    for (pocketjson::Value const& element : data.array()) {
      BridgeCheckRequestCondition(element.isNumber(), "data must be number array.");
      list.push_back(low32(element));
    }
  } else {
    list.push_back(low32(data));
  }
  // Only an empty array can get here with nothing in the list, since a number adds one entry.
  BridgeCheckRequestCondition(!list.empty(), "data is empty.");
  BridgeCheckMmError(MmCtrlSetInputPorts(serial, product, list.data(), uint32_t(list.size())), "Set input ports.");
  return BridgeResultOK(null());
}

BridgeResult InputPortUSBSelectionSetting::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedInputPortInterlockedWithUSBSelection", serial, product));
  // The answer exists per USB selection, so there is no default: a plain GET without this key is a
  // bad request.
  BridgeCheckRequestCondition(request.query.hasKey("usbSelection"), "usbSelection query required.");
  uint32_t const selection = low32(request.query["usbSelection"], 255);
  // The buffer is sized by the number of output segments, not by the number of input ports. The
  // count comes from the library, so it is bounded before it sizes the vector.
  uint32_t const n = mmc::bounded(mmc::call<uint32_t>("MmCtrlGetOutputSegmentCount", serial, product), mmc::kMaxCount,
                                  "Get input port interlocked with usb selection.");
  std::vector<MmCtrlInputPort> list(n, 0);
  mmc::checked("Get input port interlocked with usb selection.", "MmCtrlGetInputPortInterlockedWithUSBSelection",
               serial, product, selection, list.data(), n);
  return BridgeResultOK(codes(list));
}

BridgeResult InputPortUSBSelectionSetting::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& usbSelection = request.data["usbSelection"];
  pocketjson::Value const& inputPorts = request.data["inputPorts"];
  // Both members are checked before anything is sent. Missing members fail the same type checks,
  // so no separate test for their presence is needed.
  BridgeCheckRequestCondition(usbSelection.isNumber(), "usbSelection is not number.");
  BridgeCheckRequestCondition(inputPorts.isArray(), "inputPorts is not array.");
  std::vector<MmCtrlInputPort> list;
  for (pocketjson::Value const& element : inputPorts.array()) list.push_back(low32(element));
  // The argument types of a call by name come from the arguments themselves, so the pointer is
  // cast to const to match a list that is only read.
  mmc::checked("Set input port interlocked with usb selection.", "MmCtrlSetInputPortInterlockedWithUSBSelection",
               serial, product, low32(usbSelection, 255), static_cast<MmCtrlInputPort const*>(list.data()),
               uint32_t(list.size()));
  return BridgeResultOK(null());
}

BridgeResult USBSelection::Get(char const* serial, char const* product, BridgeData const& request) {
  bool const supports = request.query.hasKey("supports");
  bool const supportsActive = request.query.hasKey("supportsActive");
  // The shape follows the query: both keys answer an object with two members, one key alone
  // answers a bare boolean.
  if (supports && supportsActive) {
    pocketjson::Value answer;
    answer["supports"] = MmCtrlSupportedUSBSelection(serial, product) != 0;
    answer["supportsActive"] = mmc::supported("MmCtrlSupportedUSBSelectionActive", serial, product);
    return BridgeResultOK(answer);
  }
  if (supports) return BridgeResultOK(MmCtrlSupportedUSBSelection(serial, product) != 0);
  if (supportsActive) return BridgeResultOK(mmc::supported("MmCtrlSupportedUSBSelectionActive", serial, product));
  uint32_t selection = 255;
  BridgeCheckMmError(MmCtrlGetUSBSelection(serial, product, &selection), "Get USB selection.");
  pocketjson::Value answer;
  answer["usbSelection"] = selection;
  // The active selection is optional. Where it is unsupported, the usbSelectionActive key is left
  // out and the request still succeeds; where it is supported, a failed read ends the whole
  // request.
  if (mmc::supported("MmCtrlSupportedUSBSelectionActive", serial, product)) {
    uint32_t active = 255;
    mmc::checked("Get USB selection active.", "MmCtrlGetUSBSelectionActive", serial, product, &active);
    answer["usbSelectionActive"] = active;
  }
  return BridgeResultOK(answer);
}

BridgeResult USBSelection::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& usbSelection = request.data["usbSelection"];
  BridgeCheckRequestCondition(usbSelection.isNumber(), "usbSelection must be number.");
  BridgeCheckMmError(MmCtrlSetUSBSelection(serial, product, low32(usbSelection)), "Set USB selection.");
  return BridgeResultOK(null());
}

// The port count doubles as the support query: more than 0 means supported. That answer is given
// before the count is bounded, because no list is allocated for it.
BridgeResult USBCAltModePort::Get(char const* serial, char const* product, BridgeData const& request) {
  uint32_t const n = mmc::call<uint32_t>("MmCtrlGetUSBCAltModePortCount", serial, product);
  if (request.query.hasKey("supports")) return BridgeResultOK(n > 0);
  // Called for its check alone; n itself sizes the list below.
  mmc::bounded(n, mmc::kMaxCount, "Get USB-C alt mode port.");
  std::vector<MmCtrlInputPort> list(n, 0);
  // With no ports the read is skipped and the answer is [], unlike InputPort, which turns an empty
  // list into an error.
  if (n > 0) mmc::checked("Get USB-C alt mode port.", "MmCtrlGetUSBCAltModePort", serial, product, list.data(), n);
  return BridgeResultOK(codes(list));
}

BridgeResult KVMSetting::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) {
    // Two support queries are combined. V2 alone gives supports and hasMultipleSettings both true;
    // V2 together with the older one gives true and false; the older one alone gives false for
    // both, since reading and writing here go through V2.
    bool const first = mmc::supported("MmCtrlSupportedKVMSetting", serial, product);
    bool const second = mmc::supported("MmCtrlSupportedKVMSettingV2", serial, product);
    pocketjson::Value answer;
    answer["supports"] = second;
    answer["hasMultipleSettings"] = second && !first;
    return BridgeResultOK(answer);
  }
  uint32_t value = 0;
  mmc::checked("Get KVM setting.", "MmCtrlGetKVMSettingV2", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult KVMSetting::Put(char const* serial, char const* product, BridgeData const& request) {
  // A boolean passes this check as well as a number and goes through the same low32 conversion.
  BridgeCheckRequestCondition(request.data.isNumber() || request.data.isBool(), "data must be number.");
  mmc::checked("Set KVM setting.", "MmCtrlSetKVMSettingV2", serial, product, low32(request.data));
  return BridgeResultOK(null());
}

BridgeResult Layout::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedLayout(serial, product) != 0);
  // The count is returned as libmmc gives it: there is no status to check and nothing is allocated
  // from it.
  if (request.query.hasKey("count")) return BridgeResultOK(MmCtrlGetLayoutCount(serial, product));
  uint32_t value = 0;
  BridgeCheckMmError(MmCtrlGetLayout(serial, product, &value), "Get layout.");
  return BridgeResultOK(value);
}

BridgeResult Layout::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // Converts with toUInt and not with low32 as SplitDisplayMode does, so the two need not agree on
  // negative or oversized numbers.
  BridgeCheckMmError(MmCtrlSetLayout(serial, product, request.data.toUInt(0)), "Set layout.");
  return BridgeResultOK(null());
}

BridgeResult SplitDisplayMode::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSplitDisplayMode", serial, product));
  uint32_t value = 0;
  mmc::checked("Get split display mode.", "MmCtrlGetSplitDisplayMode", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult SplitDisplayMode::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  mmc::checked("Set split display mode.", "MmCtrlSetSplitDisplayMode", serial, product, low32(request.data));
  return BridgeResultOK(null());
}

BridgeResult InputSignalMode::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedInputSignalMode(serial, product) != 0);
  // The starting 2 is what gets answered if the call succeeds without storing a value.
  uint32_t value = 2;
  BridgeCheckMmError(MmCtrlGetInputSignalMode(serial, product, &value), "Get input signal mode.");
  return BridgeResultOK(value);
}

BridgeResult SignalSelectSupportMode::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) {
    // The second generation's query where libmmc has it, without failing
    // when it does not.
    using Supported = int32_t (*)(char const*, char const*);
    // find returns null for an absent function, where a call by name would end the request. If V2
    // exists, its answer is final and the older query is not asked. The cast must match the
    // function's real signature, as nothing checks it.
    if (auto second = reinterpret_cast<Supported>(mmc::find("MmCtrlSupportedRCSignalSelectSupportModeV2")))
      return BridgeResultOK(second(serial, product) != 0);
    return BridgeResultOK(mmc::supported("MmCtrlSupportedRCSignalSelectSupportMode", serial, product));
  }
  // The older generation is preferred for reading and answers a boolean; otherwise V2 answers a
  // number. The JSON type thus tells the caller which generation was read.
  if (mmc::supported("MmCtrlSupportedRCSignalSelectSupportMode", serial, product)) {
    int32_t value = 0;
    mmc::checked("Get signal select support mode.", "MmCtrlGetRCSignalSelectSupportMode", serial, product, &value);
    return BridgeResultOK(value != 0);
  }
  uint32_t value = 0;
  mmc::checked("Get signal select support mode v2.", "MmCtrlGetRCSignalSelectSupportModeV2", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult SignalSelectSupportMode::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isBool() || data.isNumber(), "data is not boolean or number.");
  // The JSON type of the data picks the generation: true calls the older setter with 1, while the
  // number 1 calls V2 with 1. Support is not queried first, so a caller should send back the type
  // that Get returned.
  if (data.isBool()) {
    mmc::checked("Set signal select support mode.", "MmCtrlSetRCSignalSelectSupportMode", serial, product,
                 int32_t{data.toBool(false) ? 1 : 0});
  } else {
    mmc::checked("Set signal select support mode v2.", "MmCtrlSetRCSignalSelectSupportModeV2", serial, product,
                 uint32_t{data.toUInt(0)});
  }
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
