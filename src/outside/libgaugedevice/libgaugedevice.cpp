// libgaugedevice over the simulated world. A handle names a world sensor by
// id (and, for a built-in sensor, the HID handle it was opened through), so
// a sensor that leaves the world or a monitor searched again makes the handle
// unreachable instead of dangling.
#include "libgaugedevice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "twsim/correlation.hpp"
#include "twsim/world.hpp"

// Answers the library's C calls from the simulated world. A client enumerates or looks up a
// sensor, opens it into a heap-allocated handle, sets corrections on that handle, measures, and
// closes it. Corrections are only stored when set; measure() takes a reading from the world and
// corrected() applies them at that moment. Handle settings end with GDClose, while parameter
// descriptions, device options, arm positions and correlation entries are kept outside the handle
// and are shared by handles on the same sensor. Calls first check that the handle is open, and
// many then check that its sensor is still reachable.
static_assert(sizeof(GDCorrelationDataDescription) == 48, "the library's record size");

using tws::Sensor;
using tws::World;

#include "gd_handle.hpp"

namespace {

// The set is allocated once and never destroyed, so calls made while the process shuts down still
// find it. It holds the handles that open() made and GDClose has not yet ended.
std::set<GDSensor*>& openHandles() {
  static auto* handles = new std::set<GDSensor*>();
  return *handles;
}

// Looks the pointer up by address without reading through it, so null, closed and foreign handles
// can be refused before any field is touched.
bool known(GDHandle h) { return h && openHandles().count(h); }

// The sensor behind a handle while it is reachable.
Sensor* reach(World& w, GDHandle h) {
  if (!known(h)) return nullptr;
  Sensor* s = w.sensor(h->id);
  if (!s) return nullptr;
  // A built-in sensor is reachable only while its monitor is present under the same HID handle. If
  // the monitor comes back with another HID handle, the old device handle stays open but reaches
  // nothing, and the client must open the sensor again. External sensors skip this test, since
  // they are opened with a null HID handle.
  if (s->builtin) {
    tws::Monitor* m = w.monitor(s->onSerial.c_str(), s->onProduct.c_str());
    if (!m || m->hid != h->hid) return nullptr;
  }
  return s;
}

// Texts handed out live as long as the process, whatever the world does.
char const* keep(std::string const& text) {
  // Set nodes do not move when others are inserted and nothing is erased, so the returned pointer
  // stays valid. Equal texts share one entry, so asking for the same name repeatedly does not grow
  // the set. An empty text comes back as null.
  static auto* texts = new std::set<std::string>();
  if (text.empty()) return nullptr;
  return texts->insert(text).first->c_str();
}

// The output pointer is checked before the sensor, so a null output answers TWS_E_INVALID_BUFFER
// even when no sensor was found. On failure the caller's variable is left as it was. On success
// the caller owns the handle and ends it with GDClose.
MmError open(Sensor* s, void* hid, GDHandle* handle) {
  if (!handle) return TWS_E_INVALID_BUFFER;
  if (!s) return TWS_E_NOT_REGISTERED;
  auto* h = new GDSensor();
  // Keeping the id rather than the Sensor pointer is what forces later calls to look the sensor up
  // again.
  h->id = s->id;
  h->hid = hid;
  openHandles().insert(h);
  *handle = h;
  return TWS_OK;
}

void fill(tws::Xyz const& v, GDColour* out) {
  out->X = v.X;
  out->Y = v.Y;
  out->Z = v.Z;
  double sum = v.X + v.Y + v.Z;
  // Chromaticity is X and Y over the sum: 30, 40, 30 gives x 0.3 and y 0.4. When the sum is zero
  // or negative, x and y keep what the caller had in them, which also avoids a division by zero.
  if (sum > 0) {
    out->x = v.X / sum;
    out->y = v.Y / sum;
  }
}

// The corrected reading: ambient cancel, then the correction kind, the
// extended correction, then the correlation matrix.
tws::Xyz corrected(GDSensor const& h, Sensor const& s, tws::Xyz v) {
  // The ambient value is read from the sensor at each measurement, not remembered from the
  // GDAmbientLightCancel call. It must come off first, because the later steps scale whatever is
  // left in v.
  if (h.ambientCancelled) {
    v.X -= s.ambient.X;
    v.Y -= s.ambient.Y;
    v.Z -= s.ambient.Z;
  }
  // Each step of the extended correction index lowers the reading by one percent, and index 0
  // changes nothing. With emission factors 1.02, 1.0, 0.97 and index 2, a reading of 100, 100, 100
  // becomes 99.96, 98, 95.06.
  double const ex = 1 - 0.01 * h.exCorrection;
  v = {v.X * h.correction[0] * ex, v.Y * h.correction[1] * ex, v.Z * h.correction[2] * ex};
  if (h.matrix) {
    auto const& m = *h.matrix;
    // The nine values are stored row by row. The braces compute all three results from the old v
    // before it is assigned, so Y and Z do not see the new X.
    v = {m[0] * v.X + m[1] * v.Y + m[2] * v.Z, m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
         m[6] * v.X + m[7] * v.Y + m[8] * v.Z};
  }
  return v;
}

// Common path of the measuring calls. An unknown handle is reported before a null result, and an
// unreachable sensor after both. Both outputs are filled whatever status the world gives, so the
// caller has to look at the status before using the values.
MmError measure(World& w, GDHandle handle, std::optional<std::array<double, 3>> patch, GDColour* raw,
                GDColour* result) {
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!result) return TWS_E_INVALID_BUFFER;
  Sensor* s = reach(w, handle);
  if (!s) return TWS_E_FAILED;
  tws::Reading r = w.measure(*s, patch);
  // Taken before corrected() runs, so raw holds the world's own reading without any of the
  // handle's corrections.
  if (raw) fill(r.xyz, raw);
  fill(corrected(*handle, *s, r.xyz), result);
  return r.status;
}

// The kinds of model, by device identifier (see the header).
bool spectral(Sensor const& s) { return !s.builtin && s.deviceID >= 100 && s.deviceID <= 199; }

// Looks only for the sensor in the world and skips the monitor test of reach(). Capability
// questions therefore still get an answer for a built-in sensor whose monitor was searched again.
Sensor* sensorOf(World& w, GDHandle h) { return known(h) ? w.sensor(h->id) : nullptr; }

// A truth value of the sensor behind the handle; 0 for an unknown handle.
template <class F>
int32_t sensorHas(World& w, GDHandle h, F f) {
  Sensor* s = sensorOf(w, h);
  return s && f(*s) ? 1 : 0;
}

// The reference records, kept per world sensor for the life of the process.
std::map<std::string, GDParameterDescription>& parameterDescriptions() {
  static auto* records = new std::map<std::string, GDParameterDescription>();
  return *records;
}

// Answer for a sensor with no stored record. Everything is zero except the serial, whose bytes are
// all 0xFF.
GDParameterDescription blankParameterDescription() {
  GDParameterDescription d;
  std::memset(&d, 0, sizeof d);
  std::memset(d.serial, 0xFF, sizeof d.serial);
  return d;
}

bool ifs(Sensor const& s) { return s.builtin && (s.deviceID == 304 || s.deviceID == 305); }

// The handle's sensor while it is reachable, with the status that says why not.
MmError reachable(World& w, GDHandle h, Sensor** out) {
  if (!known(h)) return TWS_E_INVALID_ARGUMENT;
  *out = reach(w, h);
  return *out ? TWS_OK : TWS_E_FAILED;
}

// Replaces all three factors at once, so corrections do not stack: the last one applied is the one
// in force. The extended correction, ambient cancel and matrix on the handle are not touched.
MmError setCorrection(World& w, GDHandle h, std::array<double, 3> factors) {
  Sensor* s = nullptr;
  if (MmError e = reachable(w, h, &s)) return e;
  h->correction = factors;
  return TWS_OK;
}

std::vector<std::string> const& exCorrections(Sensor const& s) {
  return tws::corr::State::get().sensors[s.id].exCorrections;
}

// Clears the whole N-byte field and copies at most N - 1 characters, so the text is always
// terminated and longer ones are cut. The field must really have N bytes, because they are all
// written even for a short text.
template <size_t N>
void put(char* field, std::string const& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Opens a function that needs a reachable sensor: it leaves the sensor in s and returns early
// otherwise. The function's parameter must be called handle. Because this runs first, a bad handle
// is reported before any null output or bad index.
#define GD_SENSOR(...)                            \
  GD_ENTER(MmError, __VA_ARGS__);                 \
  Sensor* s = nullptr;                            \
  if (MmError e = reachable(w, handle, &s)) return e

}  // namespace

namespace gd {
// The leading :: selects the file-local function; without it each of these would call itself. They
// make the handle checks usable from outside this source.
bool known(GDHandle h) { return ::known(h); }
Sensor* reach(World& w, GDHandle h) { return ::reach(w, h); }
MmError reachable(World& w, GDHandle h, Sensor** s) { return ::reachable(w, h, s); }
}  // namespace gd

extern "C" {

// --- Library entry -----------------------------------------------------------

int32_t GDSupportsSubprocess(GDDeviceID const* deviceIDs, uint32_t count) {
  GD_ENTER(int32_t, deviceIDs, count);
  // The answer does not depend on the list, so a null or empty one is fine.
  return 0;
}

MmError GDLaunchSubprocess(char const* hostPath, char const* applicationName) {
  GD_ENTER(MmError, hostPath, applicationName);
  return TWS_OK;
}

MmError GDQuitSubprocess(void) {
  GD_ENTER(MmError);
  return TWS_OK;
}

MmError GDInitDeviceLibrariesDirectoryPath(char const* folder) {
  GD_ENTER(MmError, folder);
  return folder ? TWS_OK : TWS_E_INVALID_ARGUMENT;
}

MmError GDSetDeviceSettingsFilePath(char const* path) {
  GD_ENTER(MmError, path);
  return path ? TWS_OK : TWS_E_INVALID_ARGUMENT;
}

MmError GDOpenXRiteControlPanel(void) {
  GD_ENTER(MmError);
  return TWS_OK;
}

// --- Sensor list and opening ---------------------------------------------------

MmError GDEnumConnectedDevices(uint32_t index, GDDeviceID* deviceID, uintptr_t* individualID) {
  GD_ENTER(MmError, index, deviceID, individualID);
  if (!deviceID || !individualID) return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (Sensor* s : w.sensors()) {
    // Built-in sensors are skipped before counting, so index runs over external sensors only. With
    // a built-in sensor followed by two external ones, index 1 gives the last. The outputs are
    // written only on a hit, and TWS_E_NO_MORE_DATA ends the client's loop.
    if (s->builtin) continue;
    if (i++ == index) {
      *deviceID = s->deviceID;
      *individualID = uintptr_t(s->individualID);
      return TWS_OK;
    }
  }
  return TWS_E_NO_MORE_DATA;
}

MmError GDOpen(GDDeviceID deviceID, GDHandle* handle) {
  GD_ENTER(MmError, deviceID, handle);
  // Takes the first external sensor of that model. When two of the same model are connected,
  // GDOpenWithIndividualID is the way to choose between them.
  for (Sensor* s : w.sensors())
    if (!s->builtin && s->deviceID == deviceID) return open(s, nullptr, handle);
  // Going through open() with no sensor keeps the order of checks: a null output is still reported
  // before the missing sensor.
  return open(nullptr, nullptr, handle);
}

MmError GDOpenWithIndividualID(uintptr_t individualID, GDHandle* handle) {
  GD_ENTER(MmError, individualID, handle);
  return open(individualID ? w.sensorByIndividualID(individualID) : nullptr, nullptr, handle);
}

MmError GDOpenWithHIDHandle(void* hid, GDHandle* handle) {
  GD_ENTER(MmError, hid, handle);
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  // The HID handle is stored in the new handle, and reach() later compares it with the monitor's
  // current one.
  return open(m ? w.builtinSensorOf(*m) : nullptr, hid, handle);
}

MmError GDClose(GDHandle* handle) {
  GD_ENTER(MmError, handle);
  if (!handle || !known(*handle)) return TWS_E_INVALID_ARGUMENT;
  // The entry leaves the set before the memory is freed, so other copies of this pointer are then
  // refused by known(). The caller's variable is nulled, and a second close through it answers
  // TWS_E_INVALID_ARGUMENT.
  openHandles().erase(*handle);
  delete *handle;
  *handle = nullptr;
  return TWS_OK;
}

// --- Sensor information ---------------------------------------------------------

char const* GDGetName(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? keep(s->name) : nullptr;
}

char const* GDGetNameFromDeviceID(GDDeviceID deviceID) {
  GD_ENTER_POINTER(deviceID);
  for (Sensor* s : w.sensors())
    if (s->deviceID == deviceID && deviceID != 0) return keep(s->name);
  return nullptr;
}

char const* GDGetSerialNumber(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? keep(s->serial) : nullptr;
}

GDDeviceID GDGetDeviceID(GDHandle handle) {
  GD_ENTER(GDDeviceID, handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? s->deviceID : 0;
}

void* GDGetHIDHandle(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  return known(handle) ? handle->hid : nullptr;
}

int32_t GDIsValidConnection(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return reach(w, handle) ? 1 : 0;
}

MmError GDSetMode(GDHandle handle, int32_t mode, int32_t observerKey) {
  GD_ENTER(MmError, handle, mode, observerKey);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  // Mode and observer key do not influence the result; only the handle and the sensor's
  // reachability do.
  return reach(w, handle) ? TWS_OK : TWS_E_FAILED;
}

MmError GDCalibrate(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  return reach(w, handle) ? TWS_OK : TWS_E_FAILED;
}

MmError GDUpdateBlackCancelParam(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  return reach(w, handle) ? TWS_OK : TWS_E_FAILED;
}

int32_t GDIsCalibrationNecessary(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return 0;
}

int32_t GDHasArm(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s && s->builtin ? 1 : 0;
}

MmError GDTakeOutArm(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  Sensor* s = reach(w, handle);
  if (!s) return TWS_E_FAILED;
  if (!s->builtin) return TWS_E_UNSUPPORTED;
  // The position is looked up by sensor, not by handle, so another handle on the same sensor sees
  // the arm out as well and closing this one does not move it back.
  gd::armOut(*s) = true;
  return TWS_OK;
}

MmError GDTakeInArm(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  Sensor* s = reach(w, handle);
  if (!s) return TWS_E_FAILED;
  if (!s->builtin) return TWS_E_UNSUPPORTED;
  gd::armOut(*s) = false;
  return TWS_OK;
}

int32_t GDHasMultipleSensorPosition(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, [](Sensor const& s) { return s.builtin; });
}

MmError GDGetSensorPosition(GDHandle handle, int32_t* position) {
  GD_ENTER(MmError, handle, position);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!position) return TWS_E_INVALID_BUFFER;
  Sensor* s = reach(w, handle);
  if (!s) return TWS_E_FAILED;
  *position = gd::armOut(*s) ? 1 : 0;
  return TWS_OK;
}

int32_t GDSupportsAmbient(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, [](Sensor const& s) { return !s.builtin; });
}

int32_t GDSupportsReflectance(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, spectral);
}

int32_t GDHasTargetMarker(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, spectral);
}

MmError GDSpectralRadianceFixedData(GDHandle handle, uint32_t* min, uint32_t* max, uint32_t* bandWidth,
                                    uint32_t* count) {
  GD_ENTER(MmError, handle, min, max, bandWidth, count);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!min || !max || !bandWidth || !count) return TWS_E_INVALID_BUFFER;
  // For a sensor that is not spectral the outputs are set to zero before the error is returned.
  // The count includes both ends of the range: (780 - 380) / 10 + 1 = 41.
  bool const isSpectral = sensorHas(w, handle, spectral) != 0;
  *min = isSpectral ? 380 : 0;
  *max = isSpectral ? 780 : 0;
  *bandWidth = isSpectral ? 10 : 0;
  *count = isSpectral ? 41 : 0;
  return isSpectral ? TWS_OK : TWS_E_UNSUPPORTED;
}

int32_t GDHasExteriorLight(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, spectral);
}

MmError GDGetExteriorLightingState(GDHandle handle, GDExteriorLightingState* state) {
  GD_ENTER(MmError, handle, state);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!state) return TWS_E_INVALID_BUFFER;
  // This also covers a sensor that has left the world: sensorHas() then answers 0 and the caller
  // gets TWS_E_UNSUPPORTED, not TWS_E_FAILED.
  if (!sensorHas(w, handle, spectral)) return TWS_E_UNSUPPORTED;
  *state = handle->exteriorLight;
  return TWS_OK;
}

MmError GDSetExteriorLightingState(GDHandle handle, GDExteriorLightingState state) {
  GD_ENTER(MmError, handle, state);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!sensorHas(w, handle, spectral)) return TWS_E_UNSUPPORTED;
  handle->exteriorLight = state;
  return TWS_OK;
}

MmError GDGetParameterDescription(GDHandle handle, GDParameterDescription* description) {
  GD_ENTER(MmError, handle, description);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!description) return TWS_E_INVALID_BUFFER;
  // Uses find so that reading does not create a record. The handle only has to be open here, so a
  // stored record can still be read after its sensor became unreachable, whereas storing one needs
  // the sensor.
  auto found = parameterDescriptions().find(handle->id);
  *description = found != parameterDescriptions().end() ? found->second : blankParameterDescription();
  return TWS_OK;
}

MmError GDSetParameterDescription(GDHandle handle, GDParameterDescription description) {
  GD_ENTER(MmError, handle, description.year, description.deviceID);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!reach(w, handle)) return TWS_E_FAILED;
  // Replaces the whole record under the sensor's id, so it outlives this handle and is found again
  // by a later one.
  parameterDescriptions()[handle->id] = description;
  return TWS_OK;
}

// --- Measuring --------------------------------------------------------------------

MmError GDMeasureXYZ(GDHandle handle, GDColour* result) {
  GD_ENTER(MmError, handle, result);
  return measure(w, handle, std::nullopt, nullptr, result);
}

MmError GDMeasureXYZ2(GDHandle handle, GDColour* raw, GDColour* result) {
  GD_ENTER(MmError, handle, raw, result);
  // Here raw is required, while measure() itself treats it as optional. This check comes first, so
  // a null raw is reported even for an unknown handle.
  if (!raw) return TWS_E_INVALID_BUFFER;
  return measure(w, handle, std::nullopt, raw, result);
}

MmError GDMeasureXYZWithPatch(GDHandle handle, GDColour const* patch, GDColour* result) {
  GD_ENTER(MmError, handle, patch, result);
  if (!patch) return TWS_E_INVALID_BUFFER;
  // Stops NaN and infinite components before they enter the world's calculation. The range of
  // finite values is not checked here.
  if (!std::isfinite(patch->R) || !std::isfinite(patch->G) || !std::isfinite(patch->B))
    return TWS_E_INVALID_ARGUMENT;
  return measure(w, handle, std::array<double, 3>{patch->R, patch->G, patch->B}, nullptr, result);
}

MmError GDMeasureRaw(GDHandle handle, GDMeasurementData* data) {
  GD_ENTER(MmError, handle, data);
  if (!data) return TWS_E_INVALID_BUFFER;
  GDColour reading{};
  // The reading is requested as the result, so the three values handed out carry the handle's
  // corrections.
  MmError status = measure(w, handle, std::nullopt, nullptr, &reading);
  // A low-luminance reading is still delivered together with its status. With any other failure
  // the caller's data stays unchanged.
  if (status == TWS_OK || status == TWS_E_LOW_LUMINANCE) {
    data->value[0] = reading.X;
    data->value[1] = reading.Y;
    data->value[2] = reading.Z;
  }
  return status;
}

// --- Corrections ---------------------------------------------------------------------

MmError GDApplyPlainCorrection(GDHandle handle) {
  GD_ENTER(MmError, handle);
  return setCorrection(w, handle, {1, 1, 1});
}

MmError GDApplyEmissionCorrection(GDHandle handle, uint32_t observerKey, char const* product, uint16_t panelRevision) {
  GD_ENTER(MmError, handle, observerKey, product, panelRevision);
  if (!product) return TWS_E_INVALID_ARGUMENT;
  // The factors are fixed; product is only tested for null, and the observer key and panel
  // revision do not change them. X 95 becomes 96.9. The Y factor is 1.0, so this correction leaves
  // luminance alone, as the other factor sets here do.
  return setCorrection(w, handle, {1.02, 1.0, 0.97});
}

MmError GDApplyPaperWhiteCorrection(GDHandle handle, uint32_t observerKey) {
  GD_ENTER(MmError, handle, observerKey);
  return setCorrection(w, handle, {0.98, 1.0, 1.04});
}

MmError GDApply10DegCorrectionFor2DegCorrelatedMeasurement(GDHandle handle) {
  GD_ENTER(MmError, handle);
  return setCorrection(w, handle, {1.01, 1.0, 0.99});
}

MmError GDApplyPlainCorrectionFor2DegCorrelatedMeasurement(GDHandle handle) {
  GD_ENTER(MmError, handle);
  return setCorrection(w, handle, {1, 1, 1});
}

MmError GDReleaseCorrection(GDHandle handle) {
  GD_ENTER(MmError, handle);
  return setCorrection(w, handle, {1, 1, 1});
}

uint32_t GDGetExCorrectionCount(GDHandle handle) {
  GD_ENTER(uint32_t, handle);
  Sensor* s = sensorOf(w, handle);
  return s ? static_cast<uint32_t>(exCorrections(*s).size()) : 0;
}

MmError GDGetExCorrectionName(GDHandle handle, uint32_t index, char* buffer, uint32_t* length) {
  GD_SENSOR(handle, index, buffer, length);
  if (!length) return TWS_E_INVALID_BUFFER;
  auto const& names = exCorrections(*s);
  if (index >= names.size()) return TWS_E_OUT_OF_RANGE;
  std::string const& name = names[index];
  uint32_t const needed = static_cast<uint32_t>(name.size() + 1);
  // First half of a two-step call: without a buffer, the caller learns the size to allocate,
  // terminator included.
  if (!buffer) {
    *length = needed;
    return TWS_OK;
  }
  // Must come before the subtraction below: with a length of 0 the unsigned result would wrap and
  // the copy would run far past the buffer.
  if (*length == 0) return TWS_E_INVALID_BUFFER_SIZE;
  // A short buffer gets a cut name and still TWS_OK. For a name of 4 characters and a length of 3,
  // min(5, 3) - 1 copies 2 characters and then the terminator. The length is not updated in this
  // case.
  uint32_t const n = std::min(needed, *length) - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return TWS_OK;
}

MmError GDGetExCorrectionIndex(GDHandle handle, uint32_t* index) {
  GD_SENSOR(handle, index);
  if (!index) return TWS_E_INVALID_BUFFER;
  *index = handle->exCorrection;
  return TWS_OK;
}

MmError GDSetExCorrectionIndex(GDHandle handle, uint32_t index) {
  GD_SENSOR(handle, index);
  // Index 0 is accepted even when the sensor has no extended corrections, since it means a factor
  // of 1 in corrected(). With three names, 2 is the highest index allowed.
  if (index > 0 && index >= exCorrections(*s).size()) return TWS_E_OUT_OF_RANGE;
  handle->exCorrection = index;
  return TWS_OK;
}

int32_t GDSupportsBlackCancelParam(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, [](Sensor const& s) { return s.builtin; });
}

int32_t GDSupportsAmbientLightCancel(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return sensorHas(w, handle, [](Sensor const& s) { return !s.builtin; });
}

MmError GDAmbientLightCancel(GDHandle handle) {
  GD_SENSOR(handle);
  if (s->builtin) return TWS_E_UNSUPPORTED;
  // Only switches the subtraction on. The ambient value itself is read by corrected() at each
  // later measurement, until the flag is cleared.
  handle->ambientCancelled = true;
  return TWS_OK;
}

MmError GDClearAmbientLightCancelResult(GDHandle handle) {
  GD_SENSOR(handle);
  if (s->builtin) return TWS_E_UNSUPPORTED;
  handle->ambientCancelled = false;
  return TWS_OK;
}

MmError GDCalcIFSTempCorrectParam(GDHandle handle) {
  GD_SENSOR(handle);
  return ifs(*s) ? TWS_OK : TWS_E_UNSUPPORTED;
}

MmError GDGetIFSBrightCorrectParamUpdateEnabled(GDHandle handle, uint8_t* enabled) {
  GD_SENSOR(handle, enabled);
  if (!enabled) return TWS_E_INVALID_BUFFER;
  if (!ifs(*s)) return TWS_E_UNSUPPORTED;
  *enabled = handle->brightUpdate;
  return TWS_OK;
}

MmError GDSetIFSBrightCorrectParamUpdateEnabled(GDHandle handle, uint8_t enabled) {
  GD_SENSOR(handle, int64_t{enabled});
  if (!ifs(*s)) return TWS_E_UNSUPPORTED;
  handle->brightUpdate = enabled;
  return TWS_OK;
}

// --- Target marker and device options ----------------------------------------------------

MmError GDGetTargetMarker(GDHandle handle, GDTargetMarkerStatus* status) {
  GD_SENSOR(handle, status);
  if (!status) return TWS_E_INVALID_BUFFER;
  if (!spectral(*s)) return TWS_E_UNSUPPORTED;
  *status = handle->targetMarker;
  return TWS_OK;
}

MmError GDSetTargetMarker(GDHandle handle, GDTargetMarkerStatus status) {
  GD_SENSOR(handle, status);
  if (!spectral(*s)) return TWS_E_UNSUPPORTED;
  handle->targetMarker = status;
  return TWS_OK;
}

MmError GDGetDeviceOptionValue(GDHandle handle, char const* name, int32_t* value) {
  GD_SENSOR(handle, name, value);
  if (!name) return TWS_E_INVALID_ARGUMENT;
  if (!value) return TWS_E_INVALID_BUFFER;
  auto const& options = tws::corr::State::get().sensors[s->id].options;
  auto found = options.find(name);
  *value = found == options.end() ? 0 : found->second;
  return TWS_OK;
}

MmError GDSetDeviceOptionValue(GDHandle handle, char const* name, int32_t value) {
  GD_SENSOR(handle, name, value);
  if (!name) return TWS_E_INVALID_ARGUMENT;
  // Any name is accepted and created on first use. The value is filed under the sensor's id, so it
  // is visible through other handles and survives GDClose.
  tws::corr::State::get().sensors[s->id].options[name] = value;
  return TWS_OK;
}

// --- Correlation -------------------------------------------------------------------------

MmError GDEnumCorrelationCorrection(GDHandle handle, uint32_t index, GDDeviceID* referenceDeviceID,
                                    char* referenceSerial, char* monitorProduct, char* monitorSerial,
                                    uint32_t* identifier) {
  GD_SENSOR(handle, index, referenceDeviceID, referenceSerial, monitorProduct, monitorSerial, identifier);
  if (!referenceDeviceID || !referenceSerial || !monitorProduct || !monitorSerial || !identifier)
    return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (auto const& e : tws::corr::State::get().data) {
    // The counter sits last in the condition, so it advances only for entries of this sensor,
    // matched by both model and serial. If the first and third entries belong to it, index 1 gives
    // the third.
    if (e.owner.deviceID != s->deviceID || e.owner.serial != s->serial || i++ != index) continue;
    *referenceDeviceID = e.owner.referenceDeviceID;
    // The caller's buffers must hold 33, 33 and 17 bytes, as put() writes each in full. Longer
    // texts are cut to 32, 32 and 16 characters.
    put<33>(referenceSerial, e.owner.referenceSerial);
    put<33>(monitorProduct, e.owner.product);
    put<17>(monitorSerial, e.owner.monitorSerial);
    *identifier = e.id;
    return TWS_OK;
  }
  return TWS_E_NO_MORE_DATA;
}

MmError GDApplyCorrelationCorrection(GDHandle handle, uint32_t identifier) {
  GD_SENSOR(handle, identifier);
  // An unknown identifier is refused and the correlation already in use stays in place.
  if (!tws::corr::State::get().dataEntry(identifier)) return TWS_E_NOT_REGISTERED;
  handle->correlation = identifier;
  return TWS_OK;
}

MmError GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(GDHandle handle, uint32_t identifier,
                                                                       void const* targetWhite) {
  GD_SENSOR(handle, identifier, targetWhite);
  // The target white has to be given, but its contents are not read; otherwise this selects the
  // entry just as GDApplyCorrelationCorrection does.
  if (!targetWhite) return TWS_E_INVALID_ARGUMENT;
  if (!tws::corr::State::get().dataEntry(identifier)) return TWS_E_NOT_REGISTERED;
  handle->correlation = identifier;
  return TWS_OK;
}

MmError GDReleaseCorrelationCorrection(GDHandle handle) {
  GD_SENSOR(handle);
  handle->correlation.reset();
  return TWS_OK;
}

MmError GDClear9PointsCorrelationCorrection(GDHandle handle) {
  GD_SENSOR(handle);
  return TWS_OK;
}

MmError GDEnumCorrelationMatrix(GDHandle handle, char const* monitorProduct, uint16_t panelRevision, uint32_t index,
                                GDDeviceID* referenceDeviceID, char* referenceSerial, uint32_t* identifier) {
  GD_SENSOR(handle, monitorProduct, panelRevision, index, referenceDeviceID, referenceSerial, identifier);
  if (!monitorProduct) return TWS_E_INVALID_ARGUMENT;
  if (!referenceDeviceID || !referenceSerial || !identifier) return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (auto const& e : tws::corr::State::get().matrices) {
    // Matrices are matched by sensor model, monitor product and panel revision, not by serials, so
    // one serves other units of the same models. As above, only matching entries advance the
    // counter.
    if (e.owner.deviceID != s->deviceID || e.owner.product != monitorProduct ||
        e.owner.panelRevision != panelRevision || i++ != index)
      continue;
    *referenceDeviceID = e.owner.referenceDeviceID;
    put<33>(referenceSerial, e.owner.referenceSerial);
    *identifier = e.id;
    return TWS_OK;
  }
  return TWS_E_NO_MORE_DATA;
}

MmError GDApplyCorrelationMatrix(GDHandle handle, uint32_t identifier) {
  GD_SENSOR(handle, identifier);
  auto* e = tws::corr::State::get().matrixEntry(identifier);
  if (!e) return TWS_E_NOT_REGISTERED;
  // From here on corrected() multiplies by this matrix as its last step, until another is applied
  // or it is released. A failed lookup leaves the previous matrix in force.
  handle->matrix = e->matrix;
  return TWS_OK;
}

MmError GDReleaseCorrelationMatrix(GDHandle handle) {
  GD_SENSOR(handle);
  handle->matrix.reset();
  return TWS_OK;
}

MmError GDGetCurrentCorrelationDataDescAndID(GDHandle handle, GDCorrelationDataDescription* description,
                                             int32_t* correlationID, int32_t* matrixID) {
  GD_SENSOR(handle, description, correlationID, matrixID);
  if (!description || !correlationID || !matrixID) return TWS_E_INVALID_BUFFER;
  if (!s->builtin) return TWS_E_UNSUPPORTED;
  // Not null here: GD_SENSOR has just found this same monitor through reach(), which is why it can
  // be dereferenced without a test. That holds only for built-in sensors, so the check above must
  // stay first.
  tws::Monitor* m = w.monitor(s->onSerial.c_str(), s->onProduct.c_str());
  auto const& sets = tws::corr::State::get().builtinOf(*m).sets;
  auto const set = sets.find(tws::corr::kSetInUse);
  // Without a set in use, or with one that has no correlation, the description and both
  // identifiers are left as the caller had them.
  if (set == sets.end() || !set->second.hasCorrelation) return TWS_E_NO_MORE_DATA;
  tws::corr::DataSet const& d = set->second;
  // Clears reserved bytes and the tail of the serial, so nothing of the caller's old contents
  // remains in the record.
  std::memset(description, 0, sizeof *description);
  description->year = d.descriptionDate.year;
  description->month = d.descriptionDate.month;
  description->day = d.descriptionDate.day;
  description->hour = d.descriptionDate.hour;
  description->minute = d.descriptionDate.minute;
  description->referenceDeviceID = d.descriptionDeviceID;
  std::memcpy(description->referenceSerial, d.descriptionSerial.data(), d.descriptionSerial.size());
  *correlationID = d.correlationID;
  *matrixID = d.correlationMatrixID;
  return TWS_OK;
}

}  // extern "C"
