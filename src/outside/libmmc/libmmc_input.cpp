// libmmc stand-in, inputs, signal selection and signal information, over the
// simulated world. Same entry discipline as libmmc.cpp: each export takes the
// world's lock, books the call and answers an injected result when a test
// asked for one.
#include "libmmc_input.h"

#include <algorithm>
#include <string>

#include "mmc_entry.h"

namespace {

// A missing list and an empty one both count 0; readList is what tells them apart, with
// Unsupported for the missing one.
uint32_t countOf(World& w, Monitor& m, char const* key) {
  Values* v = w.setting(m, key);
  return v ? uint32_t(v->size()) : 0;
}

// A stored 0 and a missing setting look the same to callers, so it suits only settings where 0
// means none.
uint32_t scalarOr0(World& w, Monitor& m, char const* key) {
  Values* v = w.setting(m, key);
  return v && !v->empty() ? uint32_t((*v)[0]) : 0;
}

// Copies a list setting into a caller's buffer of exactly its length.
MmError readList(World& w, Monitor& m, char const* key, MmCtrlInputPort* out, uint32_t count) {
  Values* v = w.setting(m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  // The length must match exactly, so a caller asks for the count first. An empty list succeeds
  // with count 0 and a null buffer.
  if (count != v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  if (count && !out) return TWS_E_INVALID_BUFFER;
  for (uint32_t i = 0; i < count; ++i) out[i] = MmCtrlInputPort((*v)[i]);
  return TWS_OK;
}

// A monitor without "inputPortCodes" accepts any port, while one whose list is empty accepts none.
// The port is compared as a double because that is how settings hold their numbers.
bool offered(World& w, Monitor& m, MmCtrlInputPort port) {
  Values* codes = w.setting(m, "inputPortCodes");
  return !codes || std::find(codes->begin(), codes->end(), double(port)) != codes->end();
}

// Builds the name of a per-port setting: "signal" and port 4 give "signal.4".
std::string portKey(char const* what, MmCtrlInputPort port) { return std::string(what) + "." + std::to_string(port); }

// Gives 0 when no target was ever set, which portOfIndex takes as no target.
MmCtrlInputPort targetPort(World& w, Monitor& m) { return scalarOr0(w, m, "targetSelectionInputPort"); }

// The port that a signal read with `index` describes, or false past the end.
bool portOfIndex(World& w, Monitor& m, uint32_t index, MmCtrlInputPort& port) {
  // A target replaces the whole list of inputs: index 0 then describes the targeted port and any
  // other index is past the end.
  if (MmCtrlInputPort const target = targetPort(w, m)) {
    port = target;
    return index == 0;
  }
  Values* ports = w.setting(m, "inputPorts");
  // Without a target the index counts through "inputPorts", and a monitor lacking that list is
  // past the end at once.
  if (!ports || index >= ports->size()) return false;
  port = MmCtrlInputPort((*ports)[index]);
  return true;
}

// The 12 signal numbers that a read with `index` describes: No more data past
// the ports, Unsupported while no signal arrives.
MmError signalOfIndex(World& w, Monitor& m, uint32_t index, Values*& out) {
  // The two failures mean different things to a caller that counts the index up: No more data ends
  // the loop, while Unsupported concerns this one port and later ones may still answer.
  MmCtrlInputPort port = 0;
  if (!portOfIndex(w, m, index, port)) return TWS_E_NO_MORE_DATA;
  out = w.setting(m, portKey("signal", port));
  // A record of another length is treated like a missing one, so on success callers can use
  // positions 0 to 11 unchecked. `out` may be set on failure too, so the status must be looked at
  // first.
  return out && out->size() == 12 ? TWS_OK : TWS_E_UNSUPPORTED;
}

// The `size` numbers "<what>.<port>" of the targeted port: a precondition
// failure without a target, Unsupported without the record.
MmError targetedRecord(World& w, Monitor& m, char const* what, size_t size, Values*& out) {
  MmCtrlInputPort const port = targetPort(w, m);
  if (port == MMC_INPUT_PORT_NONE) return TWS_E_PRECONDITION;
  out = w.setting(m, portKey(what, port));
  // The exact length is required here as well, which lets the callers read fixed positions.
  return out && out->size() == size ? TWS_OK : TWS_E_UNSUPPORTED;
}

}  // namespace

extern "C" {

// This is the length that MmCtrlGetInputPorts requires of its buffer.
uint32_t MmCtrlGetInputPortCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? countOf(w, *m, "inputPorts") : 0;
}

MmError MmCtrlGetInputPorts(char const* serial, char const* product, MmCtrlInputPort* ports, uint32_t count) {
  MMC_ENTER(MmError, serial, product, ports, count);
  MMC_MONITOR();
  return readList(w, *m, "inputPorts", ports, count);
}

MmError MmCtrlSetInputPorts(char const* serial, char const* product, MmCtrlInputPort const* ports, uint32_t count) {
  MMC_ENTER(MmError, serial, product, ports, count);
  MMC_MONITOR();
  if (!w.setting(*m, "inputPorts")) return TWS_E_UNSUPPORTED;
  // A monitor with no segment count, or with 0, still shows one input, so one port can always be
  // set. With a segment count of 2, one or two ports are accepted.
  uint32_t const windows = std::max<uint32_t>(1, scalarOr0(w, *m, "outputSegmentCount"));
  if (count == 0 || count > windows) return TWS_E_INVALID_BUFFER_SIZE;
  if (!ports) return TWS_E_INVALID_BUFFER;
  // The new list is built aside and stored once every port has passed, so a refused port leaves
  // the current inputs as they were.
  Values list;
  for (uint32_t i = 0; i < count; ++i) {
    if (!offered(w, *m, ports[i])) return TWS_E_INVALID_ARGUMENT;
    list.push_back(double(ports[i]));
  }
  w.setSetting(*m, "inputPorts", list);
  return TWS_OK;
}

uint32_t MmCtrlGetOutputSegmentCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? scalarOr0(w, *m, "outputSegmentCount") : 0;
}

MmError MmCtrlGetInputPortInterlockedWithUSBSelection(char const* serial, char const* product, uint32_t usbSelection,
                                                      MmCtrlInputPort* ports, uint32_t count) {
  MMC_ENTER(MmError, serial, product, usbSelection, ports, count);
  MMC_MONITOR();
  // The table is flat: one row for each USB selection, and in each row one port for each output
  // segment. With 2 segments, selection 1 owns numbers 2 and 3.
  Values* table = w.setting(*m, "usbSelectionInputPorts");
  if (!table) return TWS_E_UNSUPPORTED;
  uint32_t const n = scalarOr0(w, *m, "outputSegmentCount");
  if (count != n) return TWS_E_INVALID_BUFFER_SIZE;
  // Widened before adding one, so the largest selection does not wrap to 0 in 32 bits. With 2
  // segments and 6 numbers, selection 2 ends at 6 and passes, while selection 3 would end at 8 and
  // is refused.
  if ((size_t(usbSelection) + 1) * n > table->size()) return TWS_E_INVALID_ARGUMENT;
  // With no segments there is nothing to copy, so a null buffer is accepted.
  if (n && !ports) return TWS_E_INVALID_BUFFER;
  for (uint32_t i = 0; i < n; ++i) ports[i] = MmCtrlInputPort((*table)[size_t(usbSelection) * n + i]);
  return TWS_OK;
}

MmError MmCtrlSetInputPortInterlockedWithUSBSelection(char const* serial, char const* product, uint32_t usbSelection,
                                                      MmCtrlInputPort const* ports, uint32_t count) {
  MMC_ENTER(MmError, serial, product, usbSelection, ports, count);
  MMC_MONITOR();
  Values* table = w.setting(*m, "usbSelectionInputPorts");
  if (!table) return TWS_E_UNSUPPORTED;
  uint32_t const n = scalarOr0(w, *m, "outputSegmentCount");
  if (count != n) return TWS_E_INVALID_BUFFER_SIZE;
  if ((size_t(usbSelection) + 1) * n > table->size()) return TWS_E_INVALID_ARGUMENT;
  if (n && !ports) return TWS_E_INVALID_BUFFER;
  // All ports are checked before the first is written, so a refusal never leaves a row half
  // replaced.
  for (uint32_t i = 0; i < n; ++i)
    if (!offered(w, *m, ports[i])) return TWS_E_INVALID_ARGUMENT;
  // Writes through the pointer that w.setting gave, so only the numbers of this selection change
  // and the other rows keep theirs.
  for (uint32_t i = 0; i < n; ++i) (*table)[size_t(usbSelection) * n + i] = double(ports[i]);
  return TWS_OK;
}

MmError MmCtrlGetUSBSelectionActive(char const* serial, char const* product, uint32_t* selection) {
  MMC_ENTER(MmError, serial, product, selection);
  MMC_MONITOR();
  Values* v = w.setting(*m, "usbSelectionActive");
  // An empty setting counts as missing, which makes reading the first number below valid.
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!selection) return TWS_E_INVALID_BUFFER;
  *selection = uint32_t((*v)[0]);
  return TWS_OK;
}

uint32_t MmCtrlGetUSBCAltModePortCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? countOf(w, *m, "usbcAltModePorts") : 0;
}

// Needs exactly the length that MmCtrlGetUSBCAltModePortCount answers.
MmError MmCtrlGetUSBCAltModePort(char const* serial, char const* product, MmCtrlInputPort* ports, uint32_t count) {
  MMC_ENTER(MmError, serial, product, ports, count);
  MMC_MONITOR();
  return readList(w, *m, "usbcAltModePorts", ports, count);
}

uint32_t MmCtrlGetLayoutCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? scalarOr0(w, *m, "layoutCount") : 0;
}

MmError MmCtrlGetInputSignalMode(char const* serial, char const* product, uint32_t* mode) {
  MMC_ENTER(MmError, serial, product, mode);
  MMC_MONITOR();
  Values* v = w.setting(*m, "inputSignalMode");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!mode) return TWS_E_INVALID_BUFFER;
  *mode = uint32_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlSetTargetSelectionInputPort(char const* serial, char const* product, MmCtrlInputPort port) {
  MMC_ENTER(MmError, serial, product, port);
  MMC_MONITOR();
  if (!w.supported(*m, "TargetSelection")) return TWS_E_UNSUPPORTED;
  // Clearing the target is always allowed. Any other port must be among the inputs now set, which
  // is stricter than being one the monitor offers.
  if (port != MMC_INPUT_PORT_NONE) {
    Values* ports = w.setting(*m, "inputPorts");
    if (!ports || std::find(ports->begin(), ports->end(), double(port)) == ports->end())
      return TWS_E_INVALID_ARGUMENT;
  }
  // From here on signal reads follow this port through targetPort, and the info frame reads, which
  // fail without a target, can find their record.
  w.setSetting(*m, "targetSelectionInputPort", Values{double(port)}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlGetSignalInformation(char const* serial, char const* product, uint32_t index,
                                   MmCtrlSignalInformation* info) {
  MMC_ENTER(MmError, serial, product, index, info);
  MMC_MONITOR();
  Values* s = nullptr;
  // Success guarantees 12 numbers. The first ten are used here; MmCtrlGetSignalResolution reads
  // the last two.
  if (MmError const e = signalOfIndex(w, *m, index, s); e != TWS_OK) return e;
  if (!info) return TWS_E_INVALID_BUFFER;
  Values const& v = *s;
  info->verticalSyncPolarity = uint32_t(v[0]);
  info->horizontalSyncPolarity = uint32_t(v[1]);
  info->syncStatus = uint32_t(v[2]);
  info->scanType = uint32_t(v[3]);
  info->syncOnGreen = int32_t(v[4]);
  info->composite = int32_t(v[5]);
  info->dualLink = int32_t(v[6]);
  info->digital = int32_t(v[7]);
  // The two frequencies are passed on without an integer cast, unlike the fields above.
  info->horizontalFrequency = v[8];
  info->verticalFrequency = v[9];
  return TWS_OK;
}

MmError MmCtrlGetSignalResolution(char const* serial, char const* product, uint32_t index, uint32_t* horizontal,
                                  uint32_t* vertical) {
  MMC_ENTER(MmError, serial, product, index, horizontal, vertical);
  MMC_MONITOR();
  Values* s = nullptr;
  // The index is judged before the pointers, so counting past the last port ends with No more data
  // even when the pointers are null.
  if (MmError const e = signalOfIndex(w, *m, index, s); e != TWS_OK) return e;
  if (!horizontal || !vertical) return TWS_E_INVALID_BUFFER;
  *horizontal = uint32_t((*s)[10]);
  *vertical = uint32_t((*s)[11]);
  return TWS_OK;
}

MmError MmCtrlGetSignalInfoFrame(char const* serial, char const* product, MmCtrlSignalInfoFrame* frame) {
  MMC_ENTER(MmError, serial, product, frame);
  MMC_MONITOR();
  Values* v = nullptr;
  // There is no index here: the call works only on the port chosen with
  // MmCtrlSetTargetSelectionInputPort, which has to come first.
  if (MmError const e = targetedRecord(w, *m, "infoFrame", 6, v); e != TWS_OK) return e;
  if (!frame) return TWS_E_INVALID_BUFFER;
  // The port reported is the one written in the record, not the target that selected it.
  frame->inputPort = uint32_t((*v)[0]);
  frame->inputRange = uint32_t((*v)[1]);
  frame->colorDepth = uint32_t((*v)[2]);
  frame->colorFormat = uint32_t((*v)[3]);
  frame->colorimetry = uint32_t((*v)[4]);
  frame->eotf = uint32_t((*v)[5]);
  return TWS_OK;
}

MmError MmCtrlGetSignalInfoFrameST2110(char const* serial, char const* product, MmCtrlSignalInfoFrameST2110* frame) {
  MMC_ENTER(MmError, serial, product, frame);
  MMC_MONITOR();
  Values* s = nullptr;
  // Also 12 numbers, but from the port's own "st2110" record, so a port can have a signal and
  // still answer Unsupported here.
  if (MmError const e = targetedRecord(w, *m, "st2110", 12, s); e != TWS_OK) return e;
  if (!frame) return TWS_E_INVALID_BUFFER;
  Values const& v = *s;
  frame->exactFrameRate = uint32_t(v[0]);
  frame->structure = uint32_t(v[1]);
  frame->width = uint32_t(v[2]);
  frame->height = uint32_t(v[3]);
  frame->packingMode = uint32_t(v[4]);
  frame->smpteStandardNumber = uint32_t(v[5]);
  frame->interlace = int32_t(v[6]);
  frame->segmented = int32_t(v[7]);
  frame->transferCharacteristicSystem = uint32_t(v[8]);
  frame->signalEncodingRange = uint32_t(v[9]);
  frame->maxUDPPacketSize = uint32_t(v[10]);
  frame->aspectRatio = uint32_t(v[11]);
  return TWS_OK;
}

}  // extern "C"
