// libgdcorrector over the correlation side of the simulated world.
#include "libgdcorrector.h"

#include <cstring>

#include "twsim/correlation.hpp"

using tws::World;
namespace corr = tws::corr;

// Stores and looks up correlation records and correction matrices in the simulated world's
// database, behind a C interface. The exported functions start with this macro, which takes the
// world lock for the rest of the function, binds db and reports the call; an injected answer is
// returned at once, before any argument check. Data records then go through add and read as raw
// bytes tagged with their kind, while matrices are kept as typed entries in a second list. Both
// lists draw identifiers from the same db.nextID counter. The enumeration functions walk a list
// from the front, the latest-matrix lookup from the back.
#define GDC_ENTER(...)                 \
  World& w = World::get();             \
  std::lock_guard worldLock(w.lock()); \
  corr::State& db = corr::State::get(); \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<MmError>(*injected)

namespace {

// Copies at most N - 1 bytes into a zeroed field, so the result is terminated and longer text is
// cut. With N = 4, "ABCDE" becomes "ABC".
template <size_t N>
void put(char (&field)[N], std::string const& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string text(char const* t) { return t ? t : ""; }

corr::Date dateOf(SwingProbe_Date const& d) { return {d.year, d.month, d.day, d.hour, d.minute}; }
SwingProbe_Date dateOf(corr::Date const& d) { return {d.year, d.month, d.day, d.hour, d.minute}; }

// Works for either record type because only its bytes are kept; Record must therefore stay a plain
// struct without pointers to owned data. The ifs flag is the only trace of which type was stored,
// and read relies on it.
template <class Record>
MmError add(corr::State& db, corr::Owner owner, bool ifs, Record const& record, SwingProbe_Date const* date,
            uint32_t* identifier) {
  // Checked before nextID is advanced, so a refused call stores nothing and uses up no identifier.
  if (!identifier) return TWS_E_INVALID_BUFFER;
  corr::DataEntry e;
  e.id = db.nextID++;
  e.owner = std::move(owner);
  e.ifs = ifs;
  auto const* bytes = reinterpret_cast<uint8_t const*>(&record);
  e.record.assign(bytes, bytes + sizeof record);
  // A null date leaves the entry undated, which GDGetCorrelationDataDate later answers with
  // TWS_E_NOT_REGISTERED.
  e.hasDate = date != nullptr;
  if (date) e.date = dateOf(*date);
  // The entry is moved from here, so its identifier is read back from the stored copy.
  db.data.push_back(std::move(e));
  *identifier = db.data.back().id;
  return TWS_OK;
}

corr::Owner owner(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID, char const* referenceSerial,
                  char const* monitorProduct, char const* monitorSerial, uint16_t panelRevision) {
  return {deviceID, text(serial), referenceDeviceID, text(referenceSerial), text(monitorProduct), text(monitorSerial),
          panelRevision};
}

// Needed before owner(), since text() would quietly turn a null argument into an empty string and
// the entry would be stored under it.
bool textsGiven(std::initializer_list<char const*> texts) {
  for (char const* t : texts)
    if (!t) return false;
  return true;
}

// The counterpart of add: ifs must name the kind the entry was stored as. An unknown identifier
// and one of the other kind give the same answer, and out is left untouched in both cases.
template <class Record>
MmError read(corr::State& db, uint32_t identifier, bool ifs, Record* out) {
  if (!out) return TWS_E_INVALID_BUFFER;
  corr::DataEntry* e = db.dataEntry(identifier);
  if (!e || e->ifs != ifs) return TWS_E_NOT_REGISTERED;
  // Clearing first and copying the smaller of the two sizes keeps both buffers in bounds; if the
  // stored bytes are fewer than Record needs, the tail reads as zero.
  std::memset(out, 0, sizeof(Record));
  std::memcpy(out, e->record.data(), std::min(sizeof(Record), e->record.size()));
  return TWS_OK;
}

}  // namespace

extern "C" {

// The index counts only entries of this sensor and serial, in list order. A caller starts at 0 and
// goes up until TWS_E_NO_MORE_DATA.
MmError GDEnumCorrelationInfo(uint32_t deviceID, char const* serial, uint32_t index, GDCorrelationInfo* info,
                              uint32_t* identifier) {
  GDC_ENTER(deviceID, serial, index, info, identifier);
  if (!serial) return TWS_E_INVALID_ARGUMENT;
  if (!info || !identifier) return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (auto const& e : db.data) {
    // The order of the tests matters: i++ runs only when device and serial both match. For entries
    // A, B, A and index 1, the first A raises i to 1, B leaves it alone, and the second A is the
    // one reported.
    if (e.owner.deviceID != deviceID || e.owner.serial != serial || i++ != index) continue;
    info->deviceID = e.owner.deviceID;
    put(info->serial, e.owner.serial);
    info->referenceDeviceID = e.owner.referenceDeviceID;
    put(info->referenceSerial, e.owner.referenceSerial);
    put(info->monitorProduct, e.owner.product);
    put(info->monitorSerial, e.owner.monitorSerial);
    info->panelRevision = e.owner.panelRevision;
    *identifier = e.id;
    return TWS_OK;
  }
  return TWS_E_NO_MORE_DATA;
}

MmError GDGetCorrelationDataDate(uint32_t identifier, SwingProbe_Date* date) {
  GDC_ENTER(identifier, date);
  if (!date) return TWS_E_INVALID_BUFFER;
  corr::DataEntry* e = db.dataEntry(identifier);
  // An undated entry is answered like an unknown identifier, so this result alone does not prove
  // that the entry is absent.
  if (!e || !e->hasDate) return TWS_E_NOT_REGISTERED;
  *date = dateOf(e->date);
  return TWS_OK;
}

// Passing false makes read refuse an identifier that belongs to an IFSv3 record, whose bytes have
// another layout.
MmError GDGetSwingProbeCorrelationDataEx(uint32_t identifier, GDSwingProbeCorrelationDataEx* data) {
  GDC_ENTER(identifier, data);
  return read(db, identifier, false, data);
}

MmError GDGetIFSv3CorrelationData(uint32_t identifier, GDIFSv3CorrelationData* data) {
  GDC_ENTER(identifier, data);
  return read(db, identifier, true, data);
}

// Stores the entry without a date. GDGetCorrelationID accepts such an entry whatever date it is
// asked for.
MmError GDAddSwingProbeCorrelationDataEx(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                         char const* referenceSerial, char const* monitorProduct,
                                         char const* monitorSerial, uint16_t panelRevision,
                                         GDSwingProbeCorrelationDataEx data, uint32_t* identifier) {
  GDC_ENTER(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision,
            identifier);
  if (!textsGiven({serial, referenceSerial, monitorProduct, monitorSerial})) return TWS_E_INVALID_ARGUMENT;
  return add(db, owner(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision),
             false, data, nullptr, identifier);
}

MmError GDAddSwingProbeCorrelationDataWithDateEx(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                                 char const* referenceSerial, char const* monitorProduct,
                                                 char const* monitorSerial, uint16_t panelRevision,
                                                 GDSwingProbeCorrelationDataEx data, SwingProbe_Date date,
                                                 uint32_t* identifier) {
  // Of the date only the year goes into the reported arguments; the entry itself keeps it down to
  // the minute.
  GDC_ENTER(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision,
            int64_t{date.year}, identifier);
  if (!textsGiven({serial, referenceSerial, monitorProduct, monitorSerial})) return TWS_E_INVALID_ARGUMENT;
  return add(db, owner(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision),
             false, data, &date, identifier);
}

// Here the date comes by pointer and may be null, so one function covers both the dated and the
// undated case.
MmError GDAddIFSv3CorrelationData(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                  char const* referenceSerial, char const* monitorProduct, char const* monitorSerial,
                                  uint16_t panelRevision, GDIFSv3CorrelationData data, SwingProbe_Date const* date,
                                  uint32_t* identifier) {
  GDC_ENTER(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision, date,
            identifier);
  if (!textsGiven({serial, referenceSerial, monitorProduct, monitorSerial})) return TWS_E_INVALID_ARGUMENT;
  return add(db, owner(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision),
             true, data, date, identifier);
}

MmError GDEnumCorrelationMatrixInfo(uint32_t deviceID, char const* monitorProduct, uint16_t panelRevision,
                                    uint32_t index, GDCorrelationMatrixInfo* info, uint32_t* identifier) {
  GDC_ENTER(deviceID, monitorProduct, panelRevision, index, info, identifier);
  if (!monitorProduct) return TWS_E_INVALID_ARGUMENT;
  if (!info || !identifier) return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (auto const& e : db.matrices) {
    // Matches on sensor type, monitor product and panel revision but not on either serial, so
    // matrices made with different individual sensors are listed together. As in
    // GDEnumCorrelationInfo, i++ must stay last so that it counts matches only.
    if (e.owner.deviceID != deviceID || e.owner.product != monitorProduct || e.owner.panelRevision != panelRevision ||
        i++ != index)
      continue;
    info->brightnessPriority = e.brightnessPriority;
    info->referenceDeviceID = e.owner.referenceDeviceID;
    put(info->referenceSerial, e.owner.referenceSerial);
    put(info->monitorProduct, e.owner.product);
    info->panelRevision = e.owner.panelRevision;
    *identifier = e.id;
    return TWS_OK;
  }
  return TWS_E_NO_MORE_DATA;
}

// Looks in the matrix list alone; the identifier of a data entry is not found here, because both
// lists share one counter and no number is handed out twice by it.
MmError GDGetCorrelationMatrixDate(uint32_t identifier, SwingProbe_Date* date) {
  GDC_ENTER(identifier, date);
  if (!date) return TWS_E_INVALID_BUFFER;
  corr::MatrixEntry* e = db.matrixEntry(identifier);
  if (!e || !e->hasDate) return TWS_E_NOT_REGISTERED;
  *date = dateOf(e->date);
  return TWS_OK;
}

MmError GDGetLatestCorrelationMatrixID(uint32_t deviceID, uint32_t referenceDeviceID, char const* referenceSerial,
                                       char const* monitorProduct, uint16_t panelRevision, uint32_t* identifier) {
  GDC_ENTER(deviceID, referenceDeviceID, referenceSerial, monitorProduct, panelRevision, identifier);
  if (!referenceSerial || !monitorProduct) return TWS_E_INVALID_ARGUMENT;
  if (!identifier) return TWS_E_INVALID_BUFFER;
  // New matrices are appended, so walking backwards meets the latest addition first. Latest means
  // added last: the stored date plays no part, and a matrix with an older date still wins if it
  // was added later.
  for (auto e = db.matrices.rbegin(); e != db.matrices.rend(); ++e) {
    corr::Owner const& o = e->owner;
    if (o.deviceID == deviceID && o.referenceDeviceID == referenceDeviceID && o.referenceSerial == referenceSerial &&
        o.product == monitorProduct && o.panelRevision == panelRevision) {
      *identifier = e->id;
      return TWS_OK;
    }
  }
  return TWS_E_NOT_REGISTERED;
}

// Records a matrix under the same kind of owner as the data entries. The correlationID is stored
// as given and is the link by which GDGetCorrelationID finds the matrix for a data entry.
MmError GDAddCorrelationMatrix(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                               char const* referenceSerial, char const* monitorProduct, char const* monitorSerial,
                               uint16_t panelRevision, int32_t brightnessPriority, uint32_t correlationID,
                               double const* matrix, SwingProbe_Date const* date, uint32_t* identifier) {
  GDC_ENTER(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision,
            brightnessPriority, correlationID, matrix, date, identifier);
  if (!textsGiven({serial, referenceSerial, monitorProduct, monitorSerial}) || !matrix) return TWS_E_INVALID_ARGUMENT;
  // As in add, refused before an identifier is taken.
  if (!identifier) return TWS_E_INVALID_BUFFER;
  corr::MatrixEntry e;
  e.id = db.nextID++;
  e.owner = owner(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, panelRevision);
  e.brightnessPriority = brightnessPriority;
  e.correlationID = correlationID;
  // Reads exactly nine doubles, so the caller's array must hold a full 3 by 3 matrix; its element
  // order is kept as it comes.
  std::copy(matrix, matrix + 9, e.matrix.begin());
  e.hasDate = date != nullptr;
  if (date) e.date = dateOf(*date);
  db.matrices.push_back(e);
  *identifier = e.id;
  return TWS_OK;
}

}  // extern "C"
