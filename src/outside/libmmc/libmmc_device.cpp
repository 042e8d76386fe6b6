// The device-information share of libmmc over the simulated world. Same
// entry discipline as libmmc.cpp: each export takes the world's lock, books
// the call and answers an injected result when a test asked for one.
#include "libmmc_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mmc_entry.h"

// Padding or a changed field stops the build here, so the record layouts of the C interface cannot
// shift unnoticed. The 40 bytes, for instance, are the 36-byte name field and the 32-bit version.
static_assert(sizeof(MmCtrlFirmwareVersion) == 12);
static_assert(sizeof(MmCtrlOSDDisplayFirmwareVersion) == 40);
static_assert(sizeof(MmCtrlRCSelfDiagnosisData) == 8);

namespace {

// The setting `key` when it holds at least `count` numbers.
Values* numbers(World& w, Monitor& m, char const* key, size_t count) {
  // A missing setting and one that is too short both come back as null, so after a single null
  // check a caller may index up to count - 1.
  Values* v = w.setting(m, key);
  return v && v->size() >= count ? v : nullptr;
}

// What a device's record names it.
std::string deviceName(uint32_t index) {
  if (index == 0) return "OSD";
  if (index == 1) return "Display";
  // Later devices are numbered from one, so index 2 reads "Device 3".
  return "Device " + std::to_string(index + 1);
}

// Longest text of one record: a full name field, a space and a signed
// 32-bit number.
constexpr uint32_t kRecordTextSize = MMC_DEVICE_NAME_SIZE + 1 + 11;

// A text the monitor keeps: its record and its capacity setting.
struct TextStore {
  char const* record;
  // The first number of this setting is the capacity in bytes, with the closing NUL counted in.
  char const* sizeKey;
};
constexpr TextStore kAssetTag{"assetTag", "assetTagSize"};
constexpr TextStore kUDI{"udi", "udiSize"};

// A missing, empty, zero or negative capacity all give 0, which readText and writeText take to
// mean that the monitor does not keep this text.
uint32_t textSize(World& w, Monitor& m, TextStore const& s) {
  Values* v = numbers(w, m, s.sizeKey, 1);
  return v && (*v)[0] > 0 ? uint32_t((*v)[0]) : 0;
}

// Support is settled before the buffer is looked at, so a null buffer on a monitor without the
// text still answers Unsupported. A text that was never written reads as an empty string and needs
// one byte.
MmError readText(World& w, Monitor& m, TextStore const& s, char* buffer, uint32_t size) {
  if (!textSize(w, m, s)) return TWS_E_UNSUPPORTED;
  if (!buffer) return TWS_E_INVALID_BUFFER;
  auto it = m.records.find(s.record);
  size_t const length = it == m.records.end() ? 0 : it->second.size();
  // The size is held against the stored text and not against the capacity: a text of 5 characters
  // needs 6 bytes, even where 65 could be kept.
  if (size < length + 1) return TWS_E_INVALID_BUFFER_SIZE;
  // Without a record `it` is end() and must not be dereferenced. A length of 0 covers that case as
  // well as an empty record.
  if (length) std::memcpy(buffer, it->second.data(), length);
  buffer[length] = '\0';
  return TWS_OK;
}

// A text that does not fit is refused whole and never cut, so the earlier record stays. With a
// capacity of 65 the longest text accepted has 64 characters.
MmError writeText(World& w, Monitor& m, TextStore const& s, char const* text) {
  uint32_t const capacity = textSize(w, m, s);
  if (!capacity) return TWS_E_UNSUPPORTED;
  if (!text) return TWS_E_INVALID_BUFFER;
  size_t const length = std::strlen(text);
  if (length + 1 > capacity) return TWS_E_OUT_OF_RANGE;
  // The NUL is not stored; readText puts it back on the way out.
  w.setRecord(m, s.record, std::vector<uint8_t>(text, text + length));
  return TWS_OK;
}

}  // namespace

extern "C" {

// Reads up to three dotted numbers. A part without a leading digit stays 0 but keeps its place, so
// "1.x.3" gives 1, 0, 3. A text with no number at all is Unsupported and leaves `version`
// untouched.
MmError MmCtrlGetFirmwareVersion(char const* serial, char const* product, MmCtrlFirmwareVersion* version) {
  MMC_ENTER(MmError, serial, product, version);
  MMC_MONITOR();
  uint32_t parts[3] = {0, 0, 0};
  bool any = false;
  char const* p = m->firmware.c_str();
  for (uint32_t& part : parts) {
    char* end = nullptr;
    unsigned long const n = std::strtoul(p, &end, 10);
    // strtoul also takes leading blanks and a sign, and would turn "-1" into a huge number. Asking
    // for a digit at `p` itself keeps such parts at 0.
    if (end != p && *p >= '0' && *p <= '9') {
      part = uint32_t(n);
      any = true;
    }
    // The search starts at the part and not where its number ended, so a suffix is skipped: "2b.1"
    // gives 2 and 1. After a closing dot `p` rests on the NUL, which parses as no number.
    p = std::strchr(p, '.');
    if (!p) break;
    ++p;
  }
  // `any` tells a real "0.0.0", which succeeds, from a text without numbers.
  if (!any) return TWS_E_UNSUPPORTED;
  if (!version) return TWS_E_INVALID_BUFFER;
  *version = MmCtrlFirmwareVersion{parts[0], parts[1], parts[2]};
  return TWS_OK;
}

// The answer is a count and not a status, so an unknown monitor and a missing setting both read as
// 0.
uint32_t MmCtrlGetOSDDisplayFirmwareVersionsCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? w.setting(*m, "osdDisplayFirmwareVersions") : nullptr;
  return v ? uint32_t(v->size()) : 0;
}

MmError MmCtrlGetOSDDisplayFirmwareVersions(char const* serial, char const* product,
                                            MmCtrlOSDDisplayFirmwareVersion* records, uint32_t count) {
  MMC_ENTER(MmError, serial, product, records, count);
  MMC_MONITOR();
  Values* v = w.setting(*m, "osdDisplayFirmwareVersions");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!records) return TWS_E_INVALID_BUFFER;
  // Fewer records than the monitor has may be asked for, and then only the first ones are filled.
  // Zero or too many is refused before anything is written.
  if (count == 0 || count > v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  for (uint32_t i = 0; i < count; ++i) {
    MmCtrlOSDDisplayFirmwareVersion& r = records[i];
    // Clearing the record first and copying at most one byte less than the field leaves every name
    // closed by a NUL.
    std::memset(&r, 0, sizeof r);
    r.version = int32_t((*v)[i]);
    std::string const name = deviceName(i);
    std::memcpy(r.deviceName, name.data(), std::min<size_t>(name.size(), MMC_DEVICE_NAME_SIZE - 1));
  }
  return TWS_OK;
}

// Depends on the count alone, so it must cover the widest records. One record takes 36 + 1 + 11 =
// 48 bytes and 2 more for a separator, so 3 records answer 3 * 50 + 1 = 151.
uint32_t MmCtrlGetOSDDisplayFirmwareVersionsStringSize(uint32_t count) {
  MMC_ENTER(uint32_t, count);
  if (count == 0) return 1;
  return count * (kRecordTextSize + 2) + 1;
}

MmError MmCtrlGetOSDDisplayFirmwareVersionsString(MmCtrlOSDDisplayFirmwareVersion const* records, uint32_t count,
                                                  char* buffer, uint32_t size) {
  MMC_ENTER(MmError, records, count, buffer, size);
  // Null records are fine with a count of 0, which yields an empty string.
  if (!buffer || (count && !records)) return TWS_E_INVALID_BUFFER;
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    // The caller's name field may be full and have no NUL, so the read is bounded by the field
    // size.
    text.append(records[i].deviceName, strnlen(records[i].deviceName, MMC_DEVICE_NAME_SIZE));
    text += ' ' + std::to_string(records[i].version);
  }
  // Compared with the text actually built, so a buffer below the worst-case size can still do. On
  // failure nothing has been written.
  if (text.size() + 1 > size) return TWS_E_INVALID_BUFFER_SIZE;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return TWS_OK;
}

MmError MmCtrlGetPanelType(char const* serial, char const* product, MmCtrlPanelType* type) {
  MMC_ENTER(MmError, serial, product, type);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "panelType", 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!type) return TWS_E_INVALID_BUFFER;
  *type = MmCtrlPanelType((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlGetOutsidePhotoSensorAD(char const* serial, char const* product, uint32_t* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "outsidePhotoSensorAD", 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = uint32_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlGetRCSelfDiagnosisData(char const* serial, char const* product, MmCtrlRCSelfDiagnosisData* data) {
  MMC_ENTER(MmError, serial, product, data);
  MMC_MONITOR();
  // All three numbers must be there; a shorter setting counts as Unsupported and is not filled up
  // with zeros.
  Values* v = numbers(w, *m, "rcSelfDiagnosis", 3);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!data) return TWS_E_INVALID_BUFFER;
  *data = MmCtrlRCSelfDiagnosisData{int32_t((*v)[0]), uint16_t((*v)[1]), uint16_t((*v)[2])};
  return TWS_OK;
}

// The size includes the NUL, so a buffer of this size holds whatever tag MmCtrlSetAssetTag
// accepts. It is 0 exactly where the tag's getter and setter would find no capacity.
uint32_t MmCtrlGetAssetTagSize(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? textSize(w, *m, kAssetTag) : 0;
}

MmError MmCtrlGetAssetTag(char const* serial, char const* product, char* buffer, uint32_t size) {
  MMC_ENTER(MmError, serial, product, buffer, size);
  MMC_MONITOR();
  return readText(w, *m, kAssetTag, buffer, size);
}

MmError MmCtrlSetAssetTag(char const* serial, char const* product, char const* tag) {
  MMC_ENTER(MmError, serial, product, tag);
  MMC_MONITOR();
  return writeText(w, *m, kAssetTag, tag);
}

uint32_t MmCtrlGetUDISize(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? textSize(w, *m, kUDI) : 0;
}

MmError MmCtrlGetUDI(char const* serial, char const* product, char* buffer, uint32_t size) {
  MMC_ENTER(MmError, serial, product, buffer, size);
  MMC_MONITOR();
  return readText(w, *m, kUDI, buffer, size);
}

// The UDI shares the helpers of the asset tag but has its own record and capacity key, so writing
// one leaves the other alone.
MmError MmCtrlSetUDI(char const* serial, char const* product, char const* udi) {
  MMC_ENTER(MmError, serial, product, udi);
  MMC_MONITOR();
  return writeText(w, *m, kUDI, udi);
}

}  // extern "C"
