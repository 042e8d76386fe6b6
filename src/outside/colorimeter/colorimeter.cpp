// The analyser SDK's stand-in: one analyser state per process, read by every
// SDK object; readings come from a world sensor through the display model.
#include "colorimeter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "pocketjson/parser.h"
#include "pocketjson/serializer.h"
#include "pocketjson/value.h"
#include "twsim/world.hpp"

namespace {

// kVersionSize is a non-zero answer that is not a failure, so callers of get_CAVersion cannot
// treat it like kError.
constexpr int32_t kOk = 0, kError = 1, kVersionSize = 430;

// Holds the settings a test chooses and, below them, what SDK calls changed. Both live in one
// struct so that assigning a fresh one resets everything together.
struct Analyser {
    std::string sensor = "colorimeter";
    std::string type = "TW-A410", serial = "41000001", probeType = "TW-P410", probeSerial = "P0000001",
                version = "1.20.0000";
    double flicker = 1.5;
    bool autoConnect = true;
    std::map<int32_t, std::string> channels{{0, "KM"}, {1, "User 1"}};
    // What it was told.
    bool connected = false;
    pocketjson::Value configuration;
    int32_t remote = 0, caDisplayMode = 0, probeDisplayMode = 0, averaging = 0, syncMode = 0, channel = 0;
    double syncFrequency = 0;
    int zeroCalibrations = 0, statusReads = 0;
    tws::Xyz reading;
};

// Callers hold the world lock while they use the returned reference; the state has no lock of its
// own.
Analyser& analyser() {
    static Analyser a;
    return a;
}

// Declares w, worldLock and a in the calling method, so it must stand first and only once there.
// The lock lasts until the method returns. An injected code returns before the analyser is
// touched.
#define CAS_ENTER(name, ...)                                                        \
    tws::World& w = tws::World::get();                                              \
    std::lock_guard worldLock(w.lock());                                            \
    if (auto injected = w.enter(name, tws::args(__VA_ARGS__))) return static_cast<int32_t>(*injected); \
    Analyser& a = analyser()

// The connection is checked after the call is entered, so a call on a disconnected analyser can
// still get an injected code.
#define CAS_CONNECTED(name, ...)   \
    CAS_ENTER(name, __VA_ARGS__); \
    if (!a.connected) return kError

// A cut text still answers kOk, so the caller has to compare lengths. For "TW-A410" and a length
// of 5, the buffer gets "TW-A" and the length becomes 8.
int32_t text(std::string const& value, char* buffer, int32_t* length) {
    if (!length) return kError;
    if (buffer && *length > 0) {
        // The test for a positive length above keeps *length - 1 from going negative before the
        // cast to an unsigned size.
        std::size_t const n = std::min<std::size_t>(value.size(), static_cast<std::size_t>(*length - 1));
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    *length = static_cast<int32_t>(value.size() + 1);
    return kOk;
}

int32_t value(double v, double* out) {
    if (!out) return kError;
    *out = v;
    return kOk;
}

// Gives one component's share of X + Y + Z: with X 20, Y 30 and Z 50, x is 0.2 and y is 0.3. A sum
// of zero gives 0 instead of dividing by it.
double chromaticity(double part) {
    tws::Xyz const& r = analyser().reading;
    double const sum = r.X + r.Y + r.Z;
    return sum > 0 ? part / sum : 0;
}

}  // namespace

// --- Probe ------------------------------------------------------------------

int32_t CASDK2Probe::get_X(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_X", v);
    return value(a.reading.X, v);
}
int32_t CASDK2Probe::get_Y(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_Y", v);
    return value(a.reading.Y, v);
}
int32_t CASDK2Probe::get_Z(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_Z", v);
    return value(a.reading.Z, v);
}
int32_t CASDK2Probe::get_sx(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_sx", v);
    return value(chromaticity(a.reading.X), v);
}
int32_t CASDK2Probe::get_sy(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_sy", v);
    return value(chromaticity(a.reading.Y), v);
}
int32_t CASDK2Probe::get_TypeName(char* buffer, int32_t* length) {
    CAS_CONNECTED("CASDK2Probe::get_TypeName", buffer, length);
    return text(a.probeType, buffer, length);
}
int32_t CASDK2Probe::get_SerialNO(char* buffer, int32_t* length) {
    CAS_CONNECTED("CASDK2Probe::get_SerialNO", buffer, length);
    return text(a.probeSerial, buffer, length);
}
int32_t CASDK2Probe::get_CAVersion(char* buffer, int32_t* length) {
    CAS_CONNECTED("CASDK2Probe::get_CAVersion", buffer, length);
    // Decided before text() runs, because text() overwrites the length. For "1.20.0000" a query
    // sets the length to 10 and answers 430; a null length still ends in kError.
    bool const sizeQuery = !buffer || (length && *length == 0);
    int32_t const e = text(a.version, buffer, length);
    return e == kOk && sizeQuery ? kVersionSize : e;
}
int32_t CASDK2Probe::put_DisplayMode(int32_t mode) {
    CAS_CONNECTED("CASDK2Probe::put_DisplayMode", mode);
    // Kept apart from the mode set on CASDK2Ca; only this one decides whether get_FlckrFMA
    // answers.
    a.probeDisplayMode = mode;
    return kOk;
}
int32_t CASDK2Probe::get_FlckrFMA(double* v) {
    CAS_CONNECTED("CASDK2Probe::get_FlckrFMA", v);
    // Only a flicker display mode gives a flicker value.
    if (a.probeDisplayMode != 6 && a.probeDisplayMode != 11) return kError;
    // The value is the configured setting and does not depend on the last measurement.
    return value(a.flicker, v);
}

int32_t CASDK2OutputProbes::AddAll() {
    CAS_CONNECTED("CASDK2OutputProbes::AddAll");
    // Nothing to add: the single probe is linked when CASDK2Ca is constructed, so get_Item works
    // without this call.
    return kOk;
}
int32_t CASDK2OutputProbes::get_Item(int32_t index, CASDK2Probe** probe) {
    CAS_CONNECTED("CASDK2OutputProbes::get_Item", index, probe);
    // The index counts from one, and 1 is the only probe there is.
    if (!probe || index != 1) return kError;
    *probe = probe_;
    return kOk;
}

// --- Memory -------------------------------------------------------------------

int32_t CASDK2Memory::get_ChannelNO(int32_t* channel) {
    CAS_CONNECTED("CASDK2Memory::get_ChannelNO", channel);
    if (!channel) return kError;
    *channel = a.channel;
    return kOk;
}
int32_t CASDK2Memory::put_ChannelNO(int32_t channel) {
    CAS_CONNECTED("CASDK2Memory::put_ChannelNO", channel);
    // Channels 0 to 99 can be selected even if they have no name; GetMemoryCHData then fails for
    // such a channel.
    if (channel < 0 || channel > 99) return kError;
    a.channel = channel;
    return kOk;
}
int32_t CASDK2Memory::GetMemoryStatusOfAllCH(int32_t dataSet) {
    CAS_CONNECTED("CASDK2Memory::GetMemoryStatusOfAllCH", dataSet);
    ++a.statusReads;
    return kOk;
}
int32_t CASDK2Memory::GetMemoryCHData(int32_t dataSet, int32_t channel, tagCASDK2MemoryStatus* status) {
    CAS_CONNECTED("CASDK2Memory::GetMemoryCHData", dataSet, channel, status);
    // GetMemoryStatusOfAllCH must have succeeded at least once before. Disconnecting does not
    // reset that count; colorimeter_set_analyser does.
    if (!status || a.statusReads == 0) return kError;
    auto found = a.channels.find(channel);
    if (found == a.channels.end()) return kError;
    // The name is cut to 63 characters plus the terminator. The header and trailer bytes keep what
    // the caller had in them.
    std::snprintf(status->name, sizeof status->name, "%s", found->second.c_str());
    return kOk;
}

// --- Analyser -------------------------------------------------------------------

int32_t CASDK2Ca::Measure() {
    CAS_CONNECTED("CASDK2Ca::Measure");
    // The sensor is looked up by its id on each measurement. If it is missing, the previous
    // reading stays in place.
    tws::Sensor* s = w.sensor(a.sensor);
    if (!s) return kError;
    // The X, Y, Z, sx and sy getters read this stored value, so they agree with one another until
    // the next Measure.
    a.reading = w.measure(*s).xyz;
    return kOk;
}
int32_t CASDK2Ca::CalZero() {
    CAS_CONNECTED("CASDK2Ca::CalZero");
    ++a.zeroCalibrations;
    return kOk;
}
int32_t CASDK2Ca::get_CAType(char* buffer, int32_t* length) {
    CAS_CONNECTED("CASDK2Ca::get_CAType", buffer, length);
    return text(a.type, buffer, length);
}
int32_t CASDK2Ca::get_SerialNO(char* buffer, int32_t* length) {
    CAS_CONNECTED("CASDK2Ca::get_SerialNO", buffer, length);
    return text(a.serial, buffer, length);
}
int32_t CASDK2Ca::get_SingleProbe(CASDK2Probe** probe) {
    CAS_CONNECTED("CASDK2Ca::get_SingleProbe", probe);
    if (!probe) return kError;
    *probe = &probe_;
    return kOk;
}
int32_t CASDK2Ca::get_OutputProbes(CASDK2OutputProbes** probes) {
    CAS_CONNECTED("CASDK2Ca::get_OutputProbes", probes);
    if (!probes) return kError;
    *probes = &probes_;
    return kOk;
}
int32_t CASDK2Ca::get_Memory(CASDK2Memory** memory) {
    CAS_CONNECTED("CASDK2Ca::get_Memory", memory);
    if (!memory) return kError;
    *memory = &memory_;
    return kOk;
}
int32_t CASDK2Ca::put_RemoteMode(int32_t mode) {
    CAS_CONNECTED("CASDK2Ca::put_RemoteMode", mode);
    a.remote = mode;
    return kOk;
}
int32_t CASDK2Ca::put_DisplayMode(int32_t mode) {
    CAS_CONNECTED("CASDK2Ca::put_DisplayMode", mode);
    a.caDisplayMode = mode;
    return kOk;
}
int32_t CASDK2Ca::get_AveragingMode(int32_t* mode) {
    CAS_CONNECTED("CASDK2Ca::get_AveragingMode", mode);
    if (!mode) return kError;
    *mode = a.averaging;
    return kOk;
}
int32_t CASDK2Ca::put_AveragingMode(int32_t mode) {
    CAS_CONNECTED("CASDK2Ca::put_AveragingMode", mode);
    a.averaging = mode;
    return kOk;
}
int32_t CASDK2Ca::get_SyncMode(int32_t* mode, double* frequency) {
    CAS_CONNECTED("CASDK2Ca::get_SyncMode", mode, frequency);
    // Both pointers are required, and neither is written when one is missing.
    if (!mode || !frequency) return kError;
    *mode = a.syncMode;
    *frequency = a.syncFrequency;
    return kOk;
}
int32_t CASDK2Ca::put_SyncMode(int32_t mode, double frequency) {
    CAS_CONNECTED("CASDK2Ca::put_SyncMode", mode, frequency);
    a.syncMode = mode;
    a.syncFrequency = frequency;
    return kOk;
}

int32_t CASDK2Cas::get_Item(int32_t index, CASDK2Ca** ca) {
    CAS_CONNECTED("CASDK2Cas::get_Item", index, ca);
    // ca_ is set by the CASDK2Ca200 constructor; a CASDK2Cas made on its own has no analyser to
    // hand out.
    if (!ca || index != 1 || !ca_) return kError;
    *ca = ca_;
    return kOk;
}

// --- The SDK object -------------------------------------------------------------

CASDK2Ca200::CASDK2Ca200() { cas_.ca_ = &ca_; }

CASDK2Ca200::~CASDK2Ca200() = default;

int32_t CASDK2Ca200::AutoConnect() {
    // Plain CAS_ENTER here, since this call is what establishes the connection that CAS_CONNECTED
    // asks for.
    CAS_ENTER("CASDK2Ca200::AutoConnect");
    if (!a.autoConnect || !w.sensor(a.sensor)) return kError;
    // The checks read the shared a.connected, so connecting through one SDK object also opens the
    // methods of another in the same process.
    a.connected = connected_ = true;
    return kOk;
}
int32_t CASDK2Ca200::get_SingleCa(CASDK2Ca** ca) {
    CAS_CONNECTED("CASDK2Ca200::get_SingleCa", ca);
    if (!ca) return kError;
    *ca = &ca_;
    return kOk;
}
int32_t CASDK2Ca200::SetConfiguration(int32_t caNumber, char const* port, int64_t comPort, int32_t baudRate,
                                      int32_t connectionType) {
    CAS_ENTER("CASDK2Ca200::SetConfiguration", caNumber, port, comPort, baudRate, connectionType);
    // autoConnect is not consulted, so an analyser that AutoConnect cannot find can still be
    // reached by an explicit configuration.
    if (!port || !w.sensor(a.sensor)) return kError;
    // The order matters: colorimeter_state hands these five values back as a plain array.
    std::vector<pocketjson::Value> config;
    config.emplace_back(caNumber);
    config.emplace_back(std::string(port));
    config.emplace_back(static_cast<long long>(comPort));
    config.emplace_back(baudRate);
    config.emplace_back(connectionType);
    a.configuration = config;
    a.connected = connected_ = true;
    return kOk;
}
int32_t CASDK2Ca200::get_Cas(CASDK2Cas** cas) {
    CAS_CONNECTED("CASDK2Ca200::get_Cas", cas);
    if (!cas) return kError;
    *cas = &cas_;
    return kOk;
}
int32_t CASDK2Ca200::AutoDisconnect() {
    CAS_CONNECTED("CASDK2Ca200::AutoDisconnect");
    // Only the connection ends; modes, channel, configuration and reading survive a reconnect. A
    // second disconnect answers kError, because this method itself needs a connection.
    a.connected = connected_ = false;
    return kOk;
}
int32_t CASDK2Ca200::DisconnectAll() {
    CAS_CONNECTED("CASDK2Ca200::DisconnectAll");
    a.connected = connected_ = false;
    return kOk;
}

// --- Control ----------------------------------------------------------------------

extern "C" int32_t colorimeter_set_analyser(char const* json) {
    tws::World& w = tws::World::get();
    std::lock_guard worldLock(w.lock());
    pocketjson::Value v;
    if (!json || !pocketjson::parse(v, json, pocketjson::ParseOption(0)) || !v.isObject()) return TWS_E_INVALID_ARGUMENT;
    // Settings go into a fresh analyser that replaces the shared one at the end, so refused JSON
    // changes nothing. Success also drops the connection, modes and counters, and SDK objects must
    // connect again.
    Analyser fresh;
    fresh.sensor = v["sensor"].toString(fresh.sensor);
    fresh.type = v["type"].toString(fresh.type);
    fresh.serial = v["serial"].toString(fresh.serial);
    fresh.probeType = v["probeType"].toString(fresh.probeType);
    fresh.probeSerial = v["probeSerial"].toString(fresh.probeSerial);
    fresh.version = v["version"].toString(fresh.version);
    fresh.flicker = v["flicker"].toDouble(fresh.flicker);
    fresh.autoConnect = v["autoConnect"].toBool(fresh.autoConnect);
    if (v["channels"].isObject()) {
        // A given channel list replaces the defaults rather than adding to them: with only "5" in
        // it, channels 0 and 1 no longer exist.
        fresh.channels.clear();
        for (auto const& [key, name] : v["channels"].object()) fresh.channels[std::atoi(key.c_str())] = name.toString();
    }
    analyser() = fresh;
    return TWS_OK;
}

// Does not pass through the world's enter, so it needs no connection and cannot be given an
// injected code.
extern "C" int32_t colorimeter_state(char* buffer, uint32_t size) {
    tws::World& w = tws::World::get();
    std::lock_guard worldLock(w.lock());
    if (!buffer || !size) return TWS_E_INVALID_BUFFER;
    Analyser const& a = analyser();
    pocketjson::Value s;
    s["connected"] = a.connected;
    // Filled by SetConfiguration alone; AutoConnect leaves it as it was.
    s["configuration"] = a.configuration;
    s["remote"] = a.remote;
    s["caDisplayMode"] = a.caDisplayMode;
    s["probeDisplayMode"] = a.probeDisplayMode;
    s["averaging"] = a.averaging;
    s["syncMode"] = a.syncMode;
    s["syncFrequency"] = a.syncFrequency;
    s["channel"] = a.channel;
    s["zeroCalibrations"] = a.zeroCalibrations;
    s["statusReads"] = a.statusReads;
    // The buffer must hold the whole JSON text: a smaller one gets it cut to size - 1 characters,
    // and the answer is still TWS_OK.
    std::snprintf(buffer, size, "%s", s.serialize(pocketjson::SerializeOption()).c_str());
    return TWS_OK;
}
