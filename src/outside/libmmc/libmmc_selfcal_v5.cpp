// libmmc stand-in, fifth-generation self-calibration objects, the enable
// word of the self targets, the self-correction result writer, and the
// self-calibration schedule, next-schedule, result-time and execution-time
// calls. Objects are heap values known by their address; the monitor keeps
// each stored field as its own record, and the fields the older fixed
// records also carry in those records, so both forms read one target, one
// result and one result setting.
#include "libmmc_selfcal_v5.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "libmmc_self_calibration.h"
#include "mmc_records.h"

namespace {

// One type serves target, result and result setting: a field is raw bytes under its name, so its
// meaning and size live in the accessor that reads it. The name also tells the kind, which store()
// checks against the kind its entry point was made for.
struct V5Object {
  std::string name;  // record prefix
  std::map<std::string, std::vector<uint8_t>> fields;
  std::vector<double> lut;  // the LUT's channels one after another
};

// Live objects; guarded by the world's lock, which every entry takes.
std::set<V5Object*>& live() {
  // Ordered by address alone, so a handle can be looked up without being dereferenced.
  static std::set<V5Object*> objects;
  return objects;
}

// The cast pointer is only compared until it is found in the live set. Null, a released address or
// a pointer to something else therefore yields null instead of a read through it.
V5Object* object(MmCtrlSelfCalHandle handle) {
  auto* o = static_cast<V5Object*>(handle);
  return live().count(o) ? o : nullptr;
}

// The LUT is recorded under the same prefix as the fields. No field may take this name, because
// create() would load its bytes into the LUT rather than into the fields.
std::string const kLut = "LUT";

// A field an object shares with the fixed record of its kind: its place there.
struct SharedField {
  // Must match the name the accessor macros turn into a string, since that string is the key in
  // the object's field map.
  char const* field;
  size_t offset;
  // Size of the record's member. The object's field needs the same size, or storeFixedRecord()
  // leaves that place zero.
  size_t size;
};

// Ties one kind of object to its fixed record. Both names are without a slot; mmc::slotted() is
// applied to them at each use.
struct FixedView {
  char const* object;  // record prefix of the object's fields
  char const* record;  // the fixed record
  size_t size;
  std::vector<SharedField> fields;
};

// The field name becomes the map key, while the member supplies offset and size, so a changed
// record layout is followed without touching the tables.
#define MMC_SHARED(Record, Field, member) \
  SharedField { #Field, offsetof(Record, member), sizeof(Record::member) }

std::vector<FixedView> const& fixedViews() {
  using T = MmCtrlSelfCalibrationTargetV3;
  using R = MmCtrlSelfCalibrationResultV4;
  using S = MmCtrlSelfCalibrationResultSetting;
  // Built once and then constant, which is why fixedView() may hand out pointers into it. A field
  // added to a record and to its object has to be listed here to be carried between the two.
  static std::vector<FixedView> const views = {
      {"selfCalTargetV5", "selfCalibrationTarget", sizeof(T),
       {MMC_SHARED(T, Enable, enable), MMC_SHARED(T, IDInt16, id), MMC_SHARED(T, Luminance, luminance),
        MMC_SHARED(T, White, white), MMC_SHARED(T, ColorTemperature, colorTemperature),
        MMC_SHARED(T, ColorGamut, gamut), MMC_SHARED(T, Red, red), MMC_SHARED(T, Green, green),
        MMC_SHARED(T, Blue, blue), MMC_SHARED(T, GammaIndex, gamma), MMC_SHARED(T, GamutClipping, clipping)}},
      // The 32-bit Error keeps its low 16 bits in the record (below).
      {"selfCalResultV5", "selfCalibrationResult", sizeof(R),
       {MMC_SHARED(R, Luminance, luminance), MMC_SHARED(R, White, white), MMC_SHARED(R, Red, red),
        MMC_SHARED(R, Green, green), MMC_SHARED(R, Blue, blue), MMC_SHARED(R, Black, black),
        MMC_SHARED(R, TargetGammaIndex, gamma)}},
      {"selfCalResultSettingV5", "selfCalibrationResultSetting", sizeof(S),
       {MMC_SHARED(S, Brightness, brightness), MMC_SHARED(S, Contrast, contrast),
        MMC_SHARED(S, GainMatrix, gainMatrix), MMC_SHARED(S, EmulationMatrix, emulationMatrix)}},
  };
  return views;
}

#undef MMC_SHARED

// Compares the text of the name, not the pointer. Null means the kind has no fixed record, and
// both callers then do nothing.
FixedView const* fixedView(std::string const& object) {
  for (FixedView const& v : fixedViews())
    if (object == v.object) return &v;
  return nullptr;
}

// A field of another size counts as absent, so a caller gets either a whole value or the fallback.
// The bytes are copied out because the vector's storage is not an object of type T.
template <class T>
T fieldOr(V5Object const& o, char const* field, T fallback) {
  auto it = o.fields.find(field);
  if (it == o.fields.end() || it->second.size() != sizeof(T)) return fallback;
  T value;
  std::memcpy(&value, it->second.data(), sizeof value);
  return value;
}

// T decides the stored size, and later reads must ask for exactly that size. Callers therefore
// spell T out instead of letting a literal choose it.
template <class T>
void putField(V5Object& o, char const* field, T value) {
  auto const* bytes = reinterpret_cast<uint8_t const*>(&value);
  o.fields[field].assign(bytes, bytes + sizeof value);
}

// The fixed record's fields win over the object's own copies: another
// caller may have written the record since the object was last stored.
void overlayFixedRecord(World& w, Monitor& m, V5Object& o) {
  // Runs on a freshly loaded object: it settles GammaType and Error from the object's own copies
  // first, and only then replaces the shared fields with the record's bytes.
  FixedView const* view = fixedView(o.name);
  if (!view) return;
  // Stays all zero when the monitor has no record or one of another size, so the shared fields
  // then read as zero whatever the object had stored.
  std::vector<uint8_t> record(view->size, 0);
  auto it = m.records.find(mmc::slotted(w, m, view->record));
  if (it != m.records.end() && it->second.size() == view->size)
    record = it->second;
  else if (o.name == "selfCalResultV5")
    record[offsetof(MmCtrlSelfCalibrationResultV4, error)] = record[offsetof(MmCtrlSelfCalibrationResultV4, error) + 1] =
        0xFF;  // a self target that never ran
  // Has to come before the copying loop at the end. That loop overwrites GammaIndex with the
  // record's value, after which the two would be equal and a stale gamma value would go unnoticed.
  if (o.name == "selfCalTargetV5") {
    // A gamma value (type 1) holds only while the record keeps the index
    // the object was stored with.
    uint32_t gamma = 0;
    // Example: the object was stored with index 5 and type 1. If the record still holds 5, the
    // type stays 1; if it now holds 11, the type becomes 0. An object without a GammaIndex
    // compares as 0.
    std::memcpy(&gamma, record.data() + offsetof(MmCtrlSelfCalibrationTargetV3, gamma), sizeof gamma);
    if (fieldOr<uint32_t>(o, "GammaIndex", 0) != gamma) putField<int32_t>(o, "GammaType", 0);
  }
  // Error is missing from the shared fields because its width differs: 32 bits in the object, 16
  // in the record. It is merged by hand here.
  if (o.name == "selfCalResultV5") {
    uint16_t error = 0;
    std::memcpy(&error, record.data() + offsetof(MmCtrlSelfCalibrationResultV4, error), sizeof error);
    // The 16-bit all ones is the fifth generation's 32-bit all ones: no run.
    bool const v5 = w.supported(m, "SelfCalibrationV5") != 0;
    // What the object reports if its own copy does not fit the record: the record's 16 bits
    // widened, except that 0xFFFF turns into 0xFFFFFFFF on a monitor with SelfCalibrationV5.
    uint32_t const none = v5 && error == 0xFFFFu ? 0xFFFFFFFFu : error;
    // The object's copy survives only while its low half equals the record. With 0x00010003 kept,
    // a record of 3 leaves 0x00010003, but a record of 4 gives 4. An object without the field
    // falls back to the widened value.
    uint32_t const kept = fieldOr<uint32_t>(o, "Error", none);
    putField<uint32_t>(o, "Error", (kept & 0xFFFFu) == error ? kept : none);
  }
  // Copies each shared field whole, zeros included, creating those the object did not have.
  for (SharedField const& f : view->fields)
    o.fields[f.field].assign(record.begin() + std::ptrdiff_t(f.offset),
                             record.begin() + std::ptrdiff_t(f.offset + f.size));
}

// Writes the record side of a stored object. The record is rebuilt from zero rather than patched,
// so a shared field the object lacks is cleared and nothing of the previous record remains.
void storeFixedRecord(World& w, Monitor& m, V5Object const& o) {
  FixedView const* view = fixedView(o.name);
  if (!view) return;
  std::vector<uint8_t> record(view->size, 0);
  for (SharedField const& f : view->fields) {
    auto it = o.fields.find(f.field);
    // A field of the wrong size is left out, because copying it would run into the neighbouring
    // members.
    if (it != o.fields.end() && it->second.size() == f.size)
      std::copy(it->second.begin(), it->second.end(), record.begin() + std::ptrdiff_t(f.offset));
  }
  if (o.name == "selfCalResultV5") {
    // An object without Error writes 0 here. That differs from having no record at all, which
    // overlayFixedRecord() reads as all ones.
    auto const error = uint16_t(fieldOr<uint32_t>(o, "Error", 0) & 0xFFFFu);
    std::memcpy(record.data() + offsetof(MmCtrlSelfCalibrationResultV4, error), &error, sizeof error);
  }
  // The slot is resolved now, so the record lands in the self target selected at the time of the
  // store, not the one selected when the object was created.
  w.setRecord(m, mmc::slotted(w, m, view->record), record);
}

// Self-correction monitors keep a result setting too.
bool keepsObject(World& w, Monitor& m, char const* name) {
  // Asked by both create() and store(), so a kind that cannot be created cannot be stored either.
  // The name is wrapped in a string because comparing two character pointers would compare
  // addresses.
  return w.supported(m, "SelfCalibration") ||
         (std::string(name) == "selfCalResultSettingV5" && w.supported(m, "SelfCorrection"));
}

// Answers null for an unknown monitor or a kind it does not keep. A plain create gives an empty
// object whose fields all read as zero; with current set, the object is filled from the monitor's
// records. It is a copy: later changes reach the monitor only through store(), and the caller has
// to release it.
MmCtrlSelfCalHandle create(World& w, char const* serial, char const* product, char const* name, bool current) {
  Monitor* m = w.monitor(serial, product);
  if (!m || !keepsObject(w, *m, name)) return nullptr;
  auto* o = new V5Object{name, {}, {}};
  if (current) {
    // The dot closes the name, so a record whose name merely begins with the same letters is not
    // taken for a field.
    std::string const prefix = mmc::slotted(w, *m, name) + ".";
    for (auto const& [key, bytes] : m->records) {
      if (key.compare(0, prefix.size(), prefix) != 0) continue;
      std::string const field = key.substr(prefix.size());
      if (field == kLut) {
        // The division drops any trailing bytes that do not fill a double, so the copy below never
        // reads beyond the record.
        o->lut.resize(bytes.size() / sizeof(double));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!o->lut.empty()) std::memcpy(o->lut.data(), bytes.data(), o->lut.size() * sizeof(double));
      } else {
        o->fields[field] = bytes;
      }
    }
    // Must follow the loop, as it compares the stored GammaIndex and Error with those in the fixed
    // record.
    overlayFixedRecord(w, *m, *o);
  }
  // From here on the address is a valid handle, until release() takes it out.
  live().insert(o);
  return o;
}

// Makes the monitor's stored object equal to this one. The handle stays live and still belongs to
// the caller, who can change it and store it again.
MmError store(World& w, char const* serial, char const* product, char const* name, MmCtrlSelfCalHandle handle) {
  MMC_MONITOR();
  if (!keepsObject(w, *m, name)) return TWS_E_UNSUPPORTED;
  V5Object* o = object(handle);
  // A live handle of another kind is refused as well: a target passed to the result's setter would
  // otherwise be written under the result's prefix.
  if (!o || o->name != name) return TWS_E_INVALID_BUFFER;
  std::string const prefix = mmc::slotted(w, *m, name) + ".";
  // Drops all earlier fields first; a field set in the old object but not in this one would
  // otherwise come back with the next load. erase() returns the following iterator, which keeps
  // the walk valid while entries disappear.
  for (auto it = m->records.begin(); it != m->records.end();)
    it = it->first.compare(0, prefix.size(), prefix) == 0 ? m->records.erase(it) : std::next(it);
  for (auto const& [field, bytes] : o->fields) w.setRecord(*m, prefix + field, bytes);
  auto const* lut = reinterpret_cast<uint8_t const*>(o->lut.data());
  // Written even when the LUT is empty, as a record of zero bytes; create() reads that back as an
  // empty LUT.
  w.setRecord(*m, prefix + kLut, std::vector<uint8_t>(lut, lut + o->lut.size() * sizeof(double)));
  // Needed for the next load to return what was just stored: create() lets the fixed record win,
  // so an outdated one would bring the old shared values back.
  storeFixedRecord(w, *m, *o);
  return TWS_OK;
}

// The address leaves the live set before the memory is freed, so a second release finds nothing
// and answers TWS_E_INVALID_BUFFER instead of deleting twice.
MmError release(MmCtrlSelfCalHandle handle) {
  V5Object* o = object(handle);
  if (!o) return TWS_E_INVALID_BUFFER;
  live().erase(o);
  delete o;
  return TWS_OK;
}

// A field that was never set, or was stored with another size, reads as zeros with TWS_OK. A
// caller cannot tell it from a field set to zero.
MmError getField(MmCtrlSelfCalHandle handle, char const* field, void* value, size_t size) {
  V5Object* o = object(handle);
  if (!o || !value) return TWS_E_INVALID_BUFFER;
  auto it = o->fields.find(field);
  if (it == o->fields.end() || it->second.size() != size)
    std::memset(value, 0, size);
  else
    std::memcpy(value, it->second.data(), size);
  return TWS_OK;
}

// Creates the field or replaces it whole, size included. Only the object changes; the monitor sees
// it after store().
MmError setField(MmCtrlSelfCalHandle handle, char const* field, void const* value, size_t size) {
  V5Object* o = object(handle);
  if (!o || !value) return TWS_E_INVALID_BUFFER;
  auto const* bytes = static_cast<uint8_t const*>(value);
  o->fields[field].assign(bytes, bytes + size);
  return TWS_OK;
}

MmError getLut(MmCtrlSelfCalHandle handle, double* const* channels, size_t channelCount, uint32_t count) {
  V5Object* o = object(handle);
  if (!o) return TWS_E_INVALID_BUFFER;
  // The channel length is not kept but derived, so reader and writer must agree on the channel
  // count. Six values in three channels give 2, and the channels start at 0, 2 and 4.
  size_t const stored = o->lut.size() / channelCount;
  for (size_t c = 0; c < channelCount; ++c) {
    // Checked channel by channel, so the channels before a null one have already been filled when
    // the call fails. A null channel is refused even with a count of zero.
    if (!channels[c]) return TWS_E_INVALID_BUFFER;
    // Copies the smaller of the two lengths. With 2 stored and 3 asked for, the third place keeps
    // what the caller had in it, and the call still succeeds.
    std::copy_n(o->lut.begin() + c * stored, std::min<size_t>(count, stored), channels[c]);
  }
  return TWS_OK;
}

MmError setLut(MmCtrlSelfCalHandle handle, double const* const* channels, size_t channelCount, uint32_t count) {
  V5Object* o = object(handle);
  if (!o) return TWS_E_INVALID_BUFFER;
  // All channels are checked before anything is cleared, so a refused call leaves the old LUT
  // intact. With a count of zero null channels are accepted, and the call empties the LUT.
  for (size_t c = 0; c < channelCount; ++c)
    if (count && !channels[c]) return TWS_E_INVALID_BUFFER;
  o->lut.clear();
  // Every channel adds the same number of values, which is what makes the division in getLut()
  // come out even.
  for (size_t c = 0; c < channelCount; ++c) o->lut.insert(o->lut.end(), channels[c], channels[c] + count);
  return TWS_OK;
}

// A setting holding one value; null when the monitor has none.
Values* single(World& w, Monitor& m, char const* key) {
  // An empty setting is treated like a missing one, so the callers may use element 0 without
  // checking again.
  Values* v = w.setting(m, key);
  return v && !v->empty() ? v : nullptr;
}

// For callers that have no error to return: a missing setting and one that holds the fallback
// value look the same.
uint32_t settingOr(World& w, Monitor& m, char const* key, uint32_t fallback) {
  Values* v = single(w, m, key);
  return v ? uint32_t((*v)[0]) : fallback;
}

template <class T>
MmError readSingle(World& w, Monitor& m, char const* key, T* out) {
  // The setting is looked up before the output pointer is checked, so a monitor without it answers
  // TWS_E_UNSUPPORTED even when the pointer is null.
  Values* v = single(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  *out = T((*v)[0]);
  return TWS_OK;
}

// Changes an existing setting only and never adds one. The double parameter holds every 16-bit and
// 32-bit unsigned value exactly.
MmError writeSingle(World& w, Monitor& m, char const* key, double value) {
  Values* v = single(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  (*v)[0] = value;
  return TWS_OK;
}

// N is the exact record size: a record of any other size is treated as missing, and the output is
// filled with the initial byte while the call still succeeds. The name must already carry its slot
// where the record has one.
template <size_t N>
MmError readBytes(World& w, Monitor& m, char const* feature, char const* name, void* out, uint8_t initial) {
  if (!w.supported(m, feature)) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  auto it = m.records.find(name);
  if (it == m.records.end() || it->second.size() != N)
    std::memset(out, initial, N);
  else
    std::memcpy(out, it->second.data(), N);
  return TWS_OK;
}

// The G5 execution time's setting position of a Claritone value; -1 for none.
int g5Position(int32_t claritone) { return claritone >= 28 && claritone <= 30 ? claritone - 28 : -1; }

}  // namespace

// MMC_ENTER for the functions answering a handle: an injected result is the
// handle's address (0: no object).
#define MMC_ENTER_HANDLE(...)                                                    \
  World& w = World::get();                                                       \
  std::lock_guard worldLock(w.lock());                                           \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__)))                 \
  return reinterpret_cast<MmCtrlSelfCalHandle>(static_cast<intptr_t>(*injected))

extern "C" {

// Takes the lock by itself because it does not pass through w.enter(), so no injected result can
// replace the count.
uint32_t tws_mmc_live_selfcal_objects(void) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  return uint32_t(live().size());
}

// Generates the same four entry points for each kind; Create and GetCurrent differ only in the
// last argument to create(). Since __func__ is evaluated inside the generated function, w.enter()
// is told each one's own name.
#define MMC_V5_OBJECT(Object, Name)                                                                        \
  MmCtrlSelfCalHandle MmCtrlCreate##Object(char const* serial, char const* product) {                     \
    MMC_ENTER_HANDLE(serial, product);                                                                     \
    return create(w, serial, product, Name, false);                                                        \
  }                                                                                                        \
  MmCtrlSelfCalHandle MmCtrlGetCurrent##Object(char const* serial, char const* product) {                 \
    MMC_ENTER_HANDLE(serial, product);                                                                     \
    return create(w, serial, product, Name, true);                                                         \
  }                                                                                                        \
  MmError MmCtrlSetCurrent##Object(char const* serial, char const* product, MmCtrlSelfCalHandle handle) { \
    MMC_ENTER(MmError, serial, product, handle);                                                           \
    return store(w, serial, product, Name, handle);                                                        \
  }                                                                                                        \
  MmError MmCtrlRelease##Object(MmCtrlSelfCalHandle handle) {                                              \
    MMC_ENTER(MmError, handle);                                                                            \
    return release(handle);                                                                                \
  }
// These strings must equal the object names in fixedViews(). With a different spelling the object
// would still load and store, but its fixed record would no longer follow.
MMC_V5_OBJECT(SelfCalTargetV5, "selfCalTargetV5")
MMC_V5_OBJECT(SelfCalResultV5, "selfCalResultV5")
MMC_V5_OBJECT(SelfCalResultSettingV5, "selfCalResultSettingV5")

// The current target of the selected self target, of its first category:
// the one target this stand-in keeps per slot.
MmCtrlSelfCalHandle MmCtrlGetCurrentSelfCalTargetV5Category0(char const* serial, char const* product) {
  // Has its own body instead of calling the other getter, so that w.enter() sees this function's
  // name and the lock is entered once.
  MMC_ENTER_HANDLE(serial, product);
  return create(w, serial, product, "selfCalTargetV5", true);
}

// Getter and setter use the same string and the same sizeof(T), so a value that was set is read
// back with the size it was stored in.
#define MMC_V5_DEFINE_FIELD(Object, Field, T)                                \
  MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, T* value) { \
    MMC_ENTER(MmError, handle, value);                                       \
    return getField(handle, #Field, value, sizeof(T));                       \
  }                                                                          \
  MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, T value) {  \
    MMC_ENTER(MmError, handle, value);                                       \
    return setField(handle, #Field, &value, sizeof(T));                      \
  }
// Separate from the plain fields because a colour is set through a pointer, which may be null;
// setField() refuses that and leaves the field as it was.
#define MMC_V5_DEFINE_COLOUR(Object, Field)                                                \
  MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, struct colour* value) {       \
    MMC_ENTER(MmError, handle, value);                                                     \
    return getField(handle, #Field, value, sizeof(struct colour));                         \
  }                                                                                        \
  MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, struct colour const* value) { \
    MMC_ENTER(MmError, handle, value);                                                     \
    return setField(handle, #Field, value, sizeof(struct colour));                         \
  }
// The size is written out because the parameter is a pointer and carries no length. It has to
// equal the size of the matrix in the fixed result setting, or the shared copy would be skipped.
#define MMC_V5_DEFINE_MATRIX(Object, Field)                                          \
  MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, double* nine) {       \
    MMC_ENTER(MmError, handle, nine);                                                \
    return getField(handle, #Field, nine, 9 * sizeof(double));                       \
  }                                                                                  \
  MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, double const* nine) { \
    MMC_ENTER(MmError, handle, nine);                                                \
    return setField(handle, #Field, nine, 9 * sizeof(double));                       \
  }

MMC_V5_TARGET_COLOURS(MMC_V5_DEFINE_COLOUR)
MMC_V5_RESULT_FIELDS(MMC_V5_DEFINE_FIELD)
MMC_V5_RESULT_COLOURS(MMC_V5_DEFINE_COLOUR)
MMC_V5_SETTING_FIELDS(MMC_V5_DEFINE_FIELD)
MMC_V5_SETTING_MATRICES(MMC_V5_DEFINE_MATRIX)

// The target's fields but GammaIndex and GammaValue, which also set the
// read-only gamma type.
#define MMC_V5_TARGET_PLAIN(Object, Field, T) MMC_V5_TARGET_PLAIN_##Field(Object, Field, T)
#define MMC_V5_TARGET_PLAIN_Enable MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_IDInt16 MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_Luminance MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_ColorTemperature MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_ColorGamut MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_GammaIndex(Object, Field, T)
#define MMC_V5_TARGET_PLAIN_GammaValue(Object, Field, T)
#define MMC_V5_TARGET_PLAIN_GamutClipping MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_BlackLuminance MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_CalPriority MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_HLGSystemGamma MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_HLGClipping MMC_V5_DEFINE_FIELD
#define MMC_V5_TARGET_PLAIN_Limited109Optimization MMC_V5_DEFINE_FIELD
MMC_V5_TARGET_FIELDS(MMC_V5_TARGET_PLAIN)

MmError MmCtrlSelfCalTargetV5GetGammaIndex(MmCtrlSelfCalHandle handle, uint32_t* value) {
  MMC_ENTER(MmError, handle, value);
  return getField(handle, "GammaIndex", value, sizeof *value);
}
MmError MmCtrlSelfCalTargetV5SetGammaIndex(MmCtrlSelfCalHandle handle, uint32_t value) {
  MMC_ENTER(MmError, handle, value);
  // Type 0 marks an indexed curve. Setting an index therefore also ends an earlier gamma value,
  // though the GammaValue field itself stays in the object.
  int32_t const type = 0;
  MmError const result = setField(handle, "GammaIndex", &value, sizeof value);
  // A bad handle already fails at the first write, and its error is returned before the type is
  // touched.
  return result < 0 ? result : setField(handle, "GammaType", &type, sizeof type);
}
MmError MmCtrlSelfCalTargetV5GetGammaValue(MmCtrlSelfCalHandle handle, double* value) {
  MMC_ENTER(MmError, handle, value);
  return getField(handle, "GammaValue", value, sizeof *value);
}
MmError MmCtrlSelfCalTargetV5SetGammaValue(MmCtrlSelfCalHandle handle, double value) {
  MMC_ENTER(MmError, handle, value);
  // Type 1 marks a gamma value. GammaIndex is deliberately left in place: overlayFixedRecord()
  // compares it with the record to decide whether the type still holds.
  int32_t const type = 1;
  MmError const result = setField(handle, "GammaValue", &value, sizeof value);
  return result < 0 ? result : setField(handle, "GammaType", &type, sizeof type);
}
MmError MmCtrlSelfCalTargetV5GetGammaType(MmCtrlSelfCalHandle handle, int32_t* type) {
  MMC_ENTER(MmError, handle, type);
  return getField(handle, "GammaType", type, sizeof *type);
}

MmError MmCtrlSelfCalTargetV5GetLUTValue(MmCtrlSelfCalHandle handle, double* values, uint32_t count) {
  MMC_ENTER(MmError, handle, values, count);
  // With a single channel the whole stored LUT is that channel.
  double* const channels[] = {values};
  return getLut(handle, channels, 1, count);
}
MmError MmCtrlSelfCalTargetV5SetLUTValue(MmCtrlSelfCalHandle handle, double const* values, uint32_t count) {
  MMC_ENTER(MmError, handle, values, count);
  double const* const channels[] = {values};
  return setLut(handle, channels, 1, count);
}
MmError MmCtrlSelfCalResultSettingV5GetLUT(MmCtrlSelfCalHandle handle, double* red, double* green, double* blue,
                                           uint32_t count) {
  MMC_ENTER(MmError, handle, red, green, blue, count);
  // This order decides which third of the stored values each colour gets, so it must stay the same
  // as in the setter.
  double* const channels[] = {red, green, blue};
  return getLut(handle, channels, 3, count);
}
MmError MmCtrlSelfCalResultSettingV5SetLUT(MmCtrlSelfCalHandle handle, double const* red, double const* green,
                                           double const* blue, uint32_t count) {
  MMC_ENTER(MmError, handle, red, green, blue, count);
  double const* const channels[] = {red, green, blue};
  return setLut(handle, channels, 3, count);
}

uint32_t MmCtrlGetSelfCalLUTSize(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // Zero stands both for an unknown monitor and for one without the setting, as the return value
  // has no room for an error.
  return m ? settingOr(w, *m, "selfCalLUTSize", 0) : 0;
}

MmError MmCtrlGetSelfTargetEnable(char const* serial, char const* product, uint16_t* word) {
  MMC_ENTER(MmError, serial, product, word);
  MMC_MONITOR();
  // The output pointer's type makes this a 16-bit read, so the stored number is narrowed to the
  // word.
  return readSingle(w, *m, "selfTargetEnable", word);
}

MmError MmCtrlSetSelfTargetEnable(char const* serial, char const* product, uint16_t word) {
  MMC_ENTER(MmError, serial, product, word);
  MMC_MONITOR();
  return writeSingle(w, *m, "selfTargetEnable", word);
}

MmError MmCtrlSetSelfCorrectionResult(char const* serial, char const* product,
                                      MmCtrlSelfCorrectionResult const* result) {
  MMC_ENTER(MmError, serial, product, result);
  MMC_MONITOR();
  // Support is tested before the pointer, the same order in which the reading functions answer.
  if (!w.supported(*m, "SelfCorrection")) return TWS_E_UNSUPPORTED;
  if (!result) return TWS_E_INVALID_BUFFER;
  return mmc::keepRecord(w, *m, "selfCorrectionResult", *result);
}

MmError MmCtrlGetSelfCalibrationSchedule(char const* serial, char const* product, MmSelfCalibrationSchedule* schedule) {
  MMC_ENTER(MmError, serial, product, schedule);
  MMC_MONITOR();
  return readBytes<16>(w, *m, "SelfCalibrationSchedule", "selfCalibrationScheduleV1", schedule, 0);
}

MmError MmCtrlGetSelfNextSchedule(char const* serial, char const* product, int32_t type, MmCtrlSelfNextSchedule* next) {
  MMC_ENTER(MmError, serial, product, type, next);
  MMC_MONITOR();
  return readBytes<12>(w, *m, "SelfNextSchedule", "selfNextSchedule", next, 0);
}

MmError MmCtrlGetSelfCalibrationResultTime(char const* serial, char const* product, MmSelfCalibrationResultTime* time) {
  MMC_ENTER(MmError, serial, product, time);
  MMC_MONITOR();
  // Without a record all six bytes read as 0xFF, which cannot be mistaken for a stored time of
  // zeros. The slotted name is a temporary string that lives until the call returns, so its
  // character pointer holds for the lookup.
  return readBytes<6>(w, *m, "SelfCalibration", mmc::slotted(w, *m, "selfCalibrationResultTime").c_str(), time, 0xFF);
}

MmError MmCtrlSetSelfCalibrationResultTime(char const* serial, char const* product,
                                           MmSelfCalibrationResultTime const* time) {
  MMC_ENTER(MmError, serial, product, time);
  MMC_MONITOR();
  if (!w.supported(*m, "SelfCalibration")) return TWS_E_UNSUPPORTED;
  if (!time) return TWS_E_INVALID_BUFFER;
  auto const* bytes = reinterpret_cast<uint8_t const*>(time);
  // The six bytes must match the size the getter asks readBytes() for; with another length the
  // stored record would be taken as missing.
  w.setRecord(*m, mmc::slotted(w, *m, "selfCalibrationResultTime"), std::vector<uint8_t>(bytes, bytes + 6));
  return TWS_OK;
}

MmError MmCtrlGetCalibrationExecutionTime(char const* serial, char const* product, uint32_t* hours) {
  MMC_ENTER(MmError, serial, product, hours);
  MMC_MONITOR();
  return readSingle(w, *m, "calibrationExecutionTime", hours);
}

MmError MmCtrlSetCalibrationExecutionTime(char const* serial, char const* product, uint32_t hours) {
  MMC_ENTER(MmError, serial, product, hours);
  MMC_MONITOR();
  return writeSingle(w, *m, "calibrationExecutionTime", hours);
}

MmError MmCtrlGetCalibrationExecutionTimeForG5(char const* serial, char const* product, int32_t claritone,
                                               uint32_t* hours) {
  MMC_ENTER(MmError, serial, product, claritone, hours);
  MMC_MONITOR();
  Values* v = w.setting(*m, "calibrationExecutionTimeG5");
  // The three values belong to Claritone 28, 29 and 30. A setting of another length is refused, so
  // the position can index it without a further check.
  if (!v || v->size() != 3) return TWS_E_UNSUPPORTED;
  int const at = g5Position(claritone);
  // Claritone 29 gives position 1, while 27 or 31 gives -1 and ends here, before the conversion to
  // size_t would make it a huge index.
  if (at < 0) return TWS_E_INVALID_ARGUMENT;
  if (!hours) return TWS_E_INVALID_BUFFER;
  *hours = uint32_t((*v)[size_t(at)]);
  return TWS_OK;
}

MmError MmCtrlSetCalibrationExecutionTimeForG5(char const* serial, char const* product, int32_t claritone,
                                               uint32_t hours) {
  MMC_ENTER(MmError, serial, product, claritone, hours);
  MMC_MONITOR();
  Values* v = w.setting(*m, "calibrationExecutionTimeG5");
  if (!v || v->size() != 3) return TWS_E_UNSUPPORTED;
  int const at = g5Position(claritone);
  // Same order as in the getter: a monitor without the setting answers TWS_E_UNSUPPORTED even for
  // a Claritone value out of range.
  if (at < 0) return TWS_E_INVALID_ARGUMENT;
  (*v)[size_t(at)] = hours;
  return TWS_OK;
}

}  // extern "C"
