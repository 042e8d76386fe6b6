// The monitor's state for the reports: firmware numbers, input ports, the
// device settings and the pixel-cleaning state. The stored document's load
// and save live here too; their block storage is in caldata_blocks.cpp.
#include <Poco/Format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "libmmc.h"
#include "libmmc_correlation.h"
#include "libmmc_device.h"
#include "libgaugedevice.h"
#include "libmmc_caldata.h"
#include "libmmc_calibration.h"
#include "libmmc_input.h"
#include "libmmc_picture.h"
#include "libmmc_queries.h"
#include "libprobe.h"
#include "netagent/agent_files.h"
#include "netagent/device/caldata_blocks.h"
#include "netagent/device/conversions.h"
#include "netagent/device/model_lists.h"
#include "netagent/device/monitor_control.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/sha256.h"

namespace tw::netagent::device {

// Reads the monitor's state into the report records and loads and saves the stored document. Many
// of the readers wrap library calls in TW_MM_CHECK, which throws MmErrorException on failure, and
// turn that exception back into a return code at their end. The document has two forms, chosen by
// the slot count: one compressed block below two slots, or one record with a digest per slot.
// Loading prefers a local copy whose digest matches the monitor's, and saving writes only the
// slots whose digest changed. Both refresh MonitorInfoCache after success.
int32_t MonitorControl::readFirmwareVersions(data::Monitor& monitor) {
  uint32_t const count = MmCtrlGetOSDDisplayFirmwareVersionsCount(s(), p());
  // The count comes from the library and sizes the allocation below, so zero and anything above
  // the limit are refused first.
  if (count == 0 || count > kMmMaxListCount) return kMmFailed;
  std::vector<MmCtrlOSDDisplayFirmwareVersion> records(count);
  std::memset(records.data(), 0, records.size() * sizeof(records[0]));
  int32_t rc = MmCtrlGetOSDDisplayFirmwareVersions(s(), p(), records.data(), count);
  if (!IsMmSuccess(rc)) return rc;
  uint32_t const size = MmCtrlGetOSDDisplayFirmwareVersionsStringSize(count);
  // No text to read is not an error: the three fields keep their earlier values, because they are
  // cleared only after the string has been read.
  if (size == 0) return rc;
  if (size > kMmMaxLutEntries) return kMmFailed;
  std::vector<char> buffer(size, '\0');
  rc = MmCtrlGetOSDDisplayFirmwareVersionsString(records.data(), count, buffer.data(), size);
  if (!IsMmSuccess(rc)) return rc;
  tw::Optional<std::string>* const fields[] = {&monitor.systemVersion, &monitor.controllerVersion,
                                               &monitor.dpVersion};
  for (auto* field : fields) *field = {};
  // strnlen stops at the buffer's end, so a string without a terminator is not read past it.
  std::string const text(buffer.data(), strnlen(buffer.data(), buffer.size()));
  size_t start = 0;
  // The parts between dashes go to the fields in order: "1.0-2.0-3.0" fills all three, while
  // "1.0-2.0" leaves dpVersion absent. Text after a third dash is dropped.
  for (auto* field : fields) {
    size_t const dash = text.find('-', start);
    field->set(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return rc;
}

int32_t MonitorControl::readInputPorts(data::Monitor& monitor) {
  monitor.inputPorts.clear();
  uint32_t const count = MmCtrlGetInputPortCount(s(), p());
  std::vector<MmCtrlInputPort> ports;
  if (count > 0 && count <= kMmMaxListCount) {
    ports.assign(count, MmCtrlInputPort{});
    // Any negative code empties the list, and the empty list is then the one sign of failure for a
    // bad count and a failed read alike.
    if (MmCtrlGetInputPorts(s(), p(), ports.data(), count) < 0) ports.clear();
  }
  if (ports.empty()) return kMmFailed;
  for (MmCtrlInputPort port : ports) monitor.inputPorts.push_back(int32_t(port));
  return 0;
}

namespace {

// A reading mapped through a table: value v (from `first`) gives table[v -
// first]; anything else leaves the field absent (0, not present).
template <typename T>
void mapped(tw::Optional<T>& field, int64_t v, int64_t first, std::initializer_list<T> table) {
  // Cleared first, so that an old value can't survive a reading outside the table. With first 1
  // and the table {0, 1}, a reading of 2 stores 1 and a reading of 3 leaves the field absent.
  field = {};
  if (v >= first && v < first + int64_t(table.size())) field.set(*(table.begin() + (v - first)));
}

}  // namespace

// Fills the fields one after another and stops at the first failed check, so fields set before the
// failure keep their new values. The first three are cleared before the support question, so an
// unsupported setting ends up absent.
int32_t MonitorControl::readMonitorSettings(data::Monitor& monitor) {
  try {
    monitor.evnPriority = {};
    if (MmCtrlSupportedEVNPriority(s(), p())) {
      MmCtrlEVNPriority v = 0;
      TW_MM_CHECK(MmCtrlGetEVNPriority(s(), p(), &v));
      mapped<uint32_t>(monitor.evnPriority, v, 1, {0, 1});
    }
    monitor.rangeExtension = {};
    // The SelfCalibrationG5 class is left without this value even when the monitor reports support
    // for it.
    if (MmCtrlSupportedRangeExtension(s(), p()) && getTypeName() != "SelfCalibrationG5") {
      uint32_t v = 0;
      TW_MM_CHECK(MmCtrlGetRangeExtension(s(), p(), &v));
      mapped<uint32_t>(monitor.rangeExtension, v, 1, {0, 1, 2, 3, 4});
    }
    monitor.superWhite = {};
    if (MmCtrlSupportedRangeExtensionSetting(s(), p())) {
      uint32_t v = 0;
      TW_MM_CHECK(MmCtrlGetRangeExtensionSetting(s(), p(), &v));
      mapped<uint32_t>(monitor.superWhite, v, 1, {0, 1, 2});
    }
    {
      int32_t v = 0;
      TW_MM_CHECK(MmCtrlGetKeyLockState(s(), p(), &v));
      // State 1 is reported as 1, states 2 and 10 both as 2, and every other state as 0.
      monitor.keyLock.set(v == 1 ? 1u : (v == 2 || v == 10) ? 2u : 0u);
    }
    if (MmCtrlSupportedOffModeTimer(s(), p())) {
      uint32_t v = 0;
      TW_MM_CHECK(MmCtrlGetOffModeTimer(s(), p(), &v));
      // Steps 1 to 5 become 6, 9, 12, 15 and 18. Any other reading gives 0, which stays distinct
      // from the -1 stored when the timer is not supported.
      monitor.offModeTimer.set(v >= 1 && v <= 5 ? int32_t(3 + 3 * v) : 0);
    } else {
      monitor.offModeTimer.set(-1);
    }
    if (!MmCtrlSupportedPanelCorrectionLimit(s(), p())) return 0;
    int32_t v = 0;
    // This read goes without TW_MM_CHECK on purpose of the result: a failure is reported as the
    // value 255 and the method still returns 0.
    int32_t const rc = MmCtrlGetPanelCorrectionLimit(s(), p(), &v);
    monitor.panelCorrectionLimitNotification.set(IsMmSuccess(rc) ? v : 255);
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

int32_t MonitorControl::isPixelCleaningRunning(bool& running) {
  if (!MmCtrlSupportedPixelCleaning(s(), p())) return kMmUnsupported;
  int32_t state = 0;
  int32_t const rc = MmCtrlGetPixelCleaningState(s(), p(), &state);
  if (!IsMmSuccess(rc)) return rc;
  // States 0 and 1 both mean not running. A state above 2 or below 0 is a failure, and the
  // caller's flag is then left as it was.
  if (state == 0 || state == 1)
    running = false;
  else if (state == 2)
    running = true;
  else
    return kMmFailed;
  return rc;
}

// ------------------------------------------------------- information readers

int32_t MonitorControl::readCorrelationInfo(tw::CorrelationInfo& info) {
  if (IsSensorExceptionModel(product())) return kMmUnsupported;
  // The result is built aside and copied out at the end even when a read fails, so a failure
  // replaces info with a record that has only the flag set. The unsupported return above leaves
  // info untouched.
  tw::CorrelationInfo fresh;
  fresh.writeHlgSystemGamma = IsMonitorInfoFlagModel(product());
  void* hid = nullptr;
  GDHandle device = nullptr;
  // If either step fails, device stays null and rc keeps kMmFailed. The code then falls through to
  // the common end instead of returning early.
  if (IsMmSuccess(MmCtrlGetHIDHandle(s(), p(), &hid)) && hid) GDOpenWithHIDHandle(hid, &device);
  int32_t rc = kMmFailed;
  void* probe = device ? GDGetHIDHandle(device) : nullptr;
  if (probe) {
    rc = SwingProbeH_SetColorSensorDataIndex(probe, 3, 0);
    // kMmUnknown is negative too, but it counts as success, so only real failures go on to the
    // second call. That call gets 1 when the EVN priority reads 2, and 0 otherwise. If the
    // priority can't be read, its error becomes the result.
    if (rc < 0 && rc != kMmUnknown) {
      if (MmCtrlSupportedEVNPriority(s(), p())) {
        MmCtrlEVNPriority priority = 0;
        int32_t const read = MmCtrlGetEVNPriority(s(), p(), &priority);
        rc = IsMmSuccess(read) ? SwingProbeH_SetColorSensorDataIndex2(probe, 1, priority == 2 ? 1 : 0) : read;
      } else {
        rc = SwingProbeH_SetColorSensorDataIndex2(probe, 1, 0);
      }
    }
  }
  if (IsMmSuccess(rc)) {
    SwingProbe_Date date{};
    int32_t type = 0;
    char name[33] = {};
    rc = SwingProbeH_GetCriterionSensorDescription(probe, &date, &type, name);
    // Type 0 leaves the sensor fields absent although the method returns success.
    if (IsMmSuccess(rc) && type != 0) {
      fresh.version.set(1);
      fresh.minorVersion.set(0);
      fresh.referenceSensorID.set(std::to_string(type));
      // The last of the 33 bytes is forced to zero, so the name ends inside the buffer even if the
      // library filled it.
      name[sizeof name - 1] = '\0';
      fresh.referenceSensorSerial.set(name);
      fresh.correlationDate.set(FormatMinuteDateTime(date.year, date.month, date.day, date.hour, date.minute));
    }
  }
  info = fresh;
  // The device handle opened here is closed on success and failure alike, so no return may be
  // placed between the opening and this line.
  if (device) GDClose(&device);
  return rc;
}

namespace {

// White, black, red, green, blue of one chromaticity record.
tw::MeasurementData measurementsOf(MmCtrlPrimaryColours const& record) {
  tw::MeasurementData data;
  data.version.set(3);
  struct Patch {
    int32_t r, g, b;
    colour const& c;
  };
  // Each entry pairs the RGB drive values with the XYZ reading of the same patch, for example 255,
  // 0, 0 with record.red.
  for (Patch const& patch : {Patch{255, 255, 255, record.white}, Patch{0, 0, 0, record.black},
                             Patch{255, 0, 0, record.red}, Patch{0, 255, 0, record.green},
                             Patch{0, 0, 255, record.blue}})
    data.entries.push_back(MakeMeasurementDataObject(patch.r, patch.g, patch.b, patch.c.X, patch.c.Y, patch.c.Z));
  return data;
}

}  // namespace

int32_t MonitorControl::readStandardModeResult(tw::StandardModeResult const& previous,
                                               tw::CorrelationInfo const& correlation,
                                               tw::StandardModeResult& result) {
  // The result is reset before previous is read, so the two must be different objects.
  result = tw::StandardModeResult();
  try {
    // Types without self calibration are not asked. Their earlier measurement, white and basic
    // data are carried over where present, and the secondary measurement is marked absent.
    if (!isSelfCalibrationType()) {
      result.measurementDataSecondary.present = false;
      if (previous.measurementData.present) result.measurementData = previous.measurementData;
      if (previous.maxWhite.present) result.maxWhite = previous.maxWhite;
      if (previous.basicData.present) result.basicData = previous.basicData;
      return 0;
    }
    bool const evn = MmCtrlSupportedEVNPriority(s(), p()) != 0;
    uint32_t const count = MmCtrlGetSystemChromaticityAllCount(s(), p());
    // The count is unsigned, but an error code has the top bit set. Read as a signed number it is
    // negative, which catches it before it can size the vector.
    if (int32_t(count) < 0) return kMmFailed;
    std::vector<MmCtrlPrimaryColours> records;
    if (evn || count == 0) {
      records.resize(1);
      std::memset(records.data(), 0, sizeof(records[0]));
      TW_MM_CHECK(MmCtrlGetSystemChromaticity(s(), p(), records.data()));
    } else {
      records.resize(count);
      std::memset(records.data(), 0, records.size() * sizeof(records[0]));
      TW_MM_CHECK(MmCtrlGetSystemChromaticityAll(s(), p(), records.data(), count));
      // All records are read, since the call takes the full count, but only the first two are
      // kept: the first becomes the main measurement and the second the secondary one.
      records.resize(std::min<size_t>(count, 2));
    }
    // The conversion must come before the uses below: the measurements and the white handed to
    // readCurrentBasicData are taken from the converted records.
    for (auto& record : records) record = ComputeRgbToXyzMatrix(record);
    result.measurementData.set(measurementsOf(records[0]));
    if (records.size() == 2) {
      tw::MeasurementDataSecondary secondary;
      secondary.version.set(3);
      secondary.entries = measurementsOf(records[1]).entries;
      result.measurementDataSecondary.set(secondary);
    }
    if (MmCtrlSupportedMaxCandela(s(), p())) {
      double candela = 0.0;
      TW_MM_CHECK(MmCtrlGetMaxCandela(s(), p(), &candela));
      // Stored in hundredths, rounded to the nearest: 350.456 becomes 35046. A negative reading is
      // stored as 0, because converting it to an unsigned type would not be defined.
      result.maxWhite.set(candela < 0 ? 0u : uint32_t(candela * 100 + 0.5));
    }
    tw::BasicData basic;
    TW_MM_CHECK(readCurrentBasicData(records[0].white, correlation, basic));
    result.basicData.set(basic);
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (...) {
    return kMmFailed;
  }
}

int32_t MonitorControl::readMonitorParameter(tw::ColorModeSettings& settings) {
  if (!MmCtrlSupportedTargetSelection(s(), p())) return int32_t(0x80000009u);
  try {
    // Held over the whole loop, because the reads depend on the target selected just before them.
    // The selection guard inside the loop is created later and so ends first, also when a check
    // throws.
    CriticalSectionGuard section(serial(), product());
    for (tw::ColorModeSettingsObject& entry : settings.entries) {
      int32_t const index = int32_t(entry.index.value);
      TargetSelectionModeGuard selection(serial(), product(), index);
      // Index -1 means that no target is chosen, and the values are read under the selection the
      // monitor already has.
      if (index != -1) TW_MM_CHECK(MmCtrlSetTargetSelectionMode(s(), p(), uint32_t(index)));
      tw::AdvancedSettings values;
      // These and the arrays below start at zero, and a control the monitor does not support keeps
      // that zero. It is still reported as present.
      int32_t hue = 0, saturation = 0;
      if (MmCtrlSupported6ColorsHue(s(), p(), 1)) TW_MM_CHECK(MmCtrlGet6ColorsHue(s(), p(), &hue, 6));
      if (MmCtrlSupported6ColorsSaturation(s(), p(), 1))
        TW_MM_CHECK(MmCtrlGet6ColorsSaturation(s(), p(), &saturation, 6));
      int32_t black[3] = {};
      for (int32_t channel = 0; channel < 3; ++channel)
        if (MmCtrlSupportedBlackLevel(s(), p(), channel))
          TW_MM_CHECK(MmCtrlGetBlackLevel(s(), p(), &black[channel], channel));
      MMC_6COLORS_VALUE six[3] = {};
      if (MmCtrlSupported6ColorsHue(s(), p(), 0)) TW_MM_CHECK(MmCtrlGet6ColorsAllHue2(s(), p(), &six[0]));
      if (MmCtrlSupported6ColorsSaturation(s(), p(), 0))
        TW_MM_CHECK(MmCtrlGet6ColorsAllSaturation2(s(), p(), &six[1]));
      bool const lightness = MmCtrlSupported6ColorsLightness(s(), p()) != 0;
      if (lightness) TW_MM_CHECK(MmCtrlGet6ColorsAllLightness(s(), p(), &six[2]));

      values.hue.set(hue);
      values.saturation.set(saturation);
      values.blackLevel = {black[0], black[1], black[2], true};
      // The order matches the six array: hue, saturation, lightness. The first two groups are
      // marked present in every case, while lightness is present only when the monitor supports
      // it.
      tw::SixColorValues* const groups[] = {&values.sixColorHue, &values.sixColorSaturation,
                                            &values.sixColorLightness};
      for (int g = 0; g < 3; ++g)
        *groups[g] = {six[g].red, six[g].green, six[g].blue, six[g].cyan, six[g].magenta, six[g].yellow,
                      g < 2 || lightness};
      values.present = true;
      // Calibration entries keep the values under their target setting, and all other types under
      // their parameter setting.
      if (entry.type.value == "Calibration")
        entry.targetSetting.value.advancedSettings = values;
      else
        entry.parameterSetting.value.advancedSettings = values;
      // Selection -1 ends the choice before the next entry. Its result is not checked, so a
      // failure here does not discard the values just read.
      if (index != -1) MmCtrlSetTargetSelectionMode(s(), p(), uint32_t(-1));
    }
    return 0;
  } catch (MmErrorException const& e) {
    // Entries finished before the failure keep their new values, while the failing entry is not
    // changed.
    GetLogStream().warning() << Poco::format("%s(%s) Failed to create AdvancedSettings XML with Error %d", product(),
                                             serial(), int(e.code()))
                             << std::endl;
    return e.code();
  } catch (...) {
    GetLogStream().warning() << Poco::format("%s(%s) Failed to create AdvancedSettings XML with Unknown Error",
                                             product(), serial())
                             << std::endl;
    return kMmFailed;
  }
}

// ------------------------------------------------------- the stored document

namespace {

// Slot size and count; 0x80000001 for a slot outside them.
int32_t slotLayout(MonitorControl const& c, uint32_t index, uint32_t& size, uint32_t& count) {
  int32_t const rc = MmCtrlFSGetCalDataSize(c.s(), c.p(), &size, &count);
  if (!IsMmSuccess(rc)) return rc;
  // The code doubles as the sign for a slot outside the storage, which the callers test before
  // they check for other failures.
  if (index >= count) return kMmInvalidArgument;
  return rc;
}

// The slot's size and its first bytes (at most the head read); a failing
// call raises MmErrorException. 0x80000001 for a slot outside the storage.
int32_t readSlotHead(MonitorControl const& c, uint32_t index, uint32_t& size, std::string& head) {
  uint32_t count = 0;
  int32_t const rc = slotLayout(c, index, size, count);
  // Returned rather than checked, because a failed TW_MM_CHECK would also log an error for a mere
  // out-of-range index.
  if (rc == kMmInvalidArgument) return rc;
  TW_MM_CHECK(rc);
  // A small slot gives a shorter head, so callers must test head.size() before they look at fixed
  // positions.
  head.assign(std::min(size, kSlotHeadRead), '\0');
  TW_MM_CHECK(MmCtrlFSGetCalDataData(c.s(), c.p(), index, reinterpret_cast<uint8_t*>(head.data()),
                                     uint32_t(head.size())));
  return 0;
}

}  // namespace

int32_t MonitorControl::readCalDataBlock(uint32_t index, Bytes& digest) {
  try {
    uint32_t size = 0;
    std::string head;
    if (int32_t const rc = readSlotHead(*this, index, size, head); rc != 0) return rc;
    uint32_t const headLength = SlotLengths(head, false).first;
    // A slot without a usable record is not an error: the method returns 0 and leaves digest
    // alone. Callers therefore pass it empty and take empty as "nothing stored". A length of
    // 0xFFFF is what erased bytes read as.
    if (head.size() >= kSlotHeadSize && uint8_t(head[0]) == 1 && headLength != 0 && headLength != 0xFFFF)
      digest.assign(head.begin() + 8, head.begin() + 40);
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

int32_t MonitorControl::readCalDataText(uint32_t index, std::string& text) {
  // Only MmErrorException becomes a return code here. The Poco::DataFormatException for lengths
  // that don't fit leaves the method, so callers must catch it as well.
  try {
    uint32_t size = 0;
    std::string head;
    if (int32_t const rc = readSlotHead(*this, index, size, head); rc != 0) return rc;
    auto const [headLength, payload] = SlotLengths(head, false);
    if (head.size() < 7 || headLength == 0 || headLength == 0xFFFF) return 0;
    // The lengths come from the monitor: they must fit the slot.
    if (headLength < 7 || uint64_t(headLength) + payload > size)
      throw Poco::DataFormatException("The slot's lengths do not fit the slot.");
    // The read starts at the slot's beginning again, so it covers the header too. With a header of
    // 40 and a payload of 1000, it fetches 1040 bytes and inflates the last 1000.
    std::string bytes(headLength + payload, '\0');
    TW_MM_CHECK(MmCtrlFSGetCalDataData(s(), p(), index, reinterpret_cast<uint8_t*>(bytes.data()),
                                       uint32_t(bytes.size())));
    text = Inflate(bytes.substr(headLength));
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

namespace {

// Writes a record in the monitor's form into a slot; 0x80000001 for a slot
// outside the storage, a failure for a record larger than the slot.
int32_t writePackedBlock(MonitorControl const& c, uint32_t index, std::string bytes) {
  try {
    uint32_t size = 0, count = 0;
    int32_t rc = slotLayout(c, index, size, count);
    if (rc == kMmInvalidArgument) return rc;
    TW_MM_CHECK(rc);
    // Must come before the resize below, which would silently cut a record that is too long.
    if (bytes.size() > size) RaiseMmError(__LINE__, kMmFailed, "The text does not fit the slot.");
    // The monitor takes whole slots: the rest stays erased.
    bytes.resize(size, char(0xFF));
    TW_MM_CHECK(MmCtrlFSSetCalDataData(c.s(), c.p(), index, reinterpret_cast<uint8_t const*>(bytes.data()), size));
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

}  // namespace

// The digest is stored as given and not computed from the text. It must be the SHA-256 of the same
// plain text, because loading compares the two.
int32_t MonitorControl::writeCalDataBlock(uint32_t index, Bytes const& digest, std::string const& plain) {
  return writePackedBlock(*this, index, PackSlotBytes(digest, Deflate(plain), false));
}

int32_t MonitorControl::readSingleBlockData(std::vector<unsigned char>& payload) {
  uint32_t size = 0, count = 0;
  int32_t rc = MmCtrlFSGetCalDataSize(s(), p(), &size, &count);
  if (!IsMmSuccess(rc)) return rc;
  // Two length bytes and at least one payload byte need three bytes.
  if (size < 3 || count == 0) return kMmFailed;
  std::vector<unsigned char> block(size, 0);
  rc = MmCtrlFSGetCalDataData(s(), p(), 0, block.data(), size);
  if (!IsMmSuccess(rc)) return rc;
  payload.clear();
  // The length is stored low byte first and counts its own two bytes: 05 00 means 5, so the
  // payload is the three bytes at 2 to 4. An erased block (FF FF) or a length that does not fit
  // gives an empty payload and still success.
  uint32_t const length = uint32_t(block[0]) | uint32_t(block[1]) << 8;
  if (!(block[0] == 0xFF && block[1] == 0xFF) && length > 2 && length < size)
    payload.assign(block.begin() + 2, block.begin() + length);
  return rc;
}

int32_t MonitorControl::writeSingleBlockData(std::vector<unsigned char> const& payload) {
  uint32_t size = 0, count = 0;
  int32_t const rc = MmCtrlFSGetCalDataSize(s(), p(), &size, &count);
  if (!IsMmSuccess(rc)) return rc;
  uint64_t const length = uint64_t(payload.size()) + 2;
  // The length must stay below the block size, not just equal it, because readSingleBlockData
  // ignores a length that reaches the size. A block of 1024 bytes thus holds at most 1021 payload
  // bytes.
  if (length > 0xFFFF || length >= size || size < 3 || count == 0) return kMmFailed;
  std::vector<unsigned char> block(size, 0);
  // A payload of 300 bytes has length 302, or 0x012E, and is stored as 2E 01. The rest of the
  // block stays zero.
  block[0] = uint8_t(length & 0xFF);
  block[1] = uint8_t(length >> 8);
  std::copy(payload.begin(), payload.end(), block.begin() + 2);
  return MmCtrlFSSetCalDataData(s(), p(), 0, block.data(), size);
}

void MonitorControl::updateMonitorInfoCache(std::string const& text) {
  tw::MonitorInfo info;
  info.writeHlgSystemGamma = IsMonitorInfoFlagModel(product());
  // Empty text, text with a document type declaration and text that fails to parse all store an
  // empty record, so the cache does not go on serving an older document.
  if (text.empty() || text.find("<!DOCTYPE") != std::string::npos || !info.fromXMLString(text)) {
    // A failed parse may have filled part of the record. It is replaced by a new one, and the flag
    // has to be set again.
    info = tw::MonitorInfo();
    info.writeHlgSystemGamma = IsMonitorInfoFlagModel(product());
  }
  MonitorInfoCache::instance().store(serial(), product(), info);
}

namespace {

// The sync plug-in keeps the document per mode whenever the monitor has two
// slots or more, whatever the model: the slots' count decides the form.
int32_t storedSlotCount(MonitorControl const& c, uint32_t& count) {
  uint32_t size = 0;
  count = 0;
  return MmCtrlFSGetCalDataSize(c.s(), c.p(), &size, &count);
}

}  // namespace

int32_t MonitorControl::loadMonitorInfoModeData(std::string& text) {
  uint32_t slots = 0;
  if (int32_t const rc = storedSlotCount(*this, slots); !IsMmSuccess(rc)) return rc;
  // Zero slots also take this path, and readSingleBlockData then refuses them with kMmFailed.
  if (slots < 2) {
    std::vector<unsigned char> payload;
    int32_t const rc = readSingleBlockData(payload);
    if (!IsMmSuccess(rc)) return rc;
    if (!payload.empty()) {
      try {
        text = Inflate(std::string(payload.begin(), payload.end()));
      } catch (Poco::Exception const& e) {
        GetLogStream().warning() << product() << "(" << serial() << ") " << e.displayText() << std::endl;
        text.clear();
        return kMmFailed;
      }
    }
    updateMonitorInfoCache(text);
    return rc;
  }
  try {
    // Grown slot by slot: the count is the monitor's word, not a size to trust.
    std::vector<std::string> texts;
    bool complete = true;
    for (uint32_t i = 0; i < slots && complete; ++i) {
      std::string& slotText = texts.emplace_back();
      Bytes stored;
      TW_MM_CHECK(readCalDataBlock(i, stored));
      Bytes local;
      // A local copy is considered only when its recorded digest equals the one on the monitor.
      // This spares reading and inflating the whole slot when nothing has changed.
      if (!stored.empty() && CheckCalDataBlock(serial(), product(), i, local) && local == stored) {
        std::string copy;
        // A copy counts only when its text is the one the monitor's digest names.
        if (DecipherCalData(serial(), product(), i, copy) && !copy.empty()) {
          SHA256::Digest const digest = SHA256::of(copy);
          if (std::equal(digest.begin(), digest.end(), stored.begin(), stored.end())) {
            slotText = std::move(copy);
            continue;
          }
        }
      }
      TW_MM_CHECK(readCalDataText(i, slotText));
      // One slot without text makes the document incomplete. The loop stops, the joined text is
      // empty, and the method still returns 0 with an empty record in the cache.
      if (slotText.empty()) complete = false;
    }
    text = complete ? JoinModeDataTexts(texts) : std::string();
  } catch (Poco::Exception const& e) {
    GetLogStream().warning() << product() << "(" << serial() << ") The stored document was not read: "
                             << e.displayText() << std::endl;
    text.clear();
    return kMmFailed;
  }
  updateMonitorInfoCache(text);
  return 0;
}

int32_t MonitorControl::saveMonitorInfoModeData(std::string const& text) {
  int32_t result = 0;
  bool lockRead = false;
  int32_t keyLock = 0;
  try {
    // The present lock state is read before it is changed to 2, so that it can be put back at the
    // end whether the save succeeds or fails.
    TW_MM_CHECK(MmCtrlGetKeyLockState(s(), p(), &keyLock));
    lockRead = true;
    TW_MM_CHECK(MmCtrlSetKeyLockState(s(), p(), 2));
    uint32_t slots = 0, size = 0;
    TW_MM_CHECK(MmCtrlFSGetCalDataSize(s(), p(), &size, &slots));
    if (slots >= 2) {
      // There must be one text per slot, because the write loop below indexes texts, digests and
      // records by slot number.
      std::vector<std::string> const texts = BuildMonitorInfoModeDataTexts(text, slots);
      std::vector<Bytes> digests;
      std::vector<std::string> records;
      for (std::string const& slotText : texts) {
        // The digest covers the plain text, not the compressed bytes, since loading hashes the
        // decoded copy.
        SHA256::Digest const made = SHA256::of(slotText);
        digests.emplace_back(made.begin(), made.end());
        records.push_back(PackSlotBytes(digests.back(), Deflate(slotText), false));
        // Every record must fit before anything is written: a mode too large
        // for its slot would leave the first slots and their copies of the
        // new document beside the rest of the old one.
        if (records.back().size() > size) RaiseMmError(__LINE__, kMmFailed, "The text does not fit the slot.");
      }
      // The local copy is written before the slot. If the slot write then fails, the copy's digest
      // differs from the one on the monitor, and the next load reads the monitor instead. When one
      // mode of three has changed, all three copies are renewed but only one slot is written.
      for (uint32_t i = 0; i < slots; ++i) {
        Bytes stored;
        TW_MM_CHECK(readCalDataBlock(i, stored));
        // Names that give no single file name keep no local copy.
        if (!GetAdjustmentDataFilePath(serial(), product(), i).empty())
          TW_MM_CHECK(PackCalDataBlock(serial(), product(), i, digests[i], texts[i]));
        if (digests[i] != stored) TW_MM_CHECK(writePackedBlock(*this, i, records[i]));
      }
    } else {
      // The single form carries no digest to compare, so the whole document is written each time.
      // A text that is too long comes back as kMmFailed in result rather than as an exception.
      std::string const packed = Deflate(text);
      result = writeSingleBlockData(std::vector<unsigned char>(packed.begin(), packed.end()));
    }
    if (IsMmSuccess(result)) updateMonitorInfoCache(text);
  } catch (MmErrorException const&) {
    result = kMmFailed;
  } catch (Poco::Exception const& e) {
    GetLogStream().warning() << product() << "(" << serial() << ") The document was not stored: " << e.displayText()
                             << std::endl;
    result = kMmFailed;
  }
  // A state that could not be read is not written back.
  if (lockRead) MmCtrlSetKeyLockState(s(), p(), keyLock);
  return result;
}

}  // namespace tw::netagent::device
