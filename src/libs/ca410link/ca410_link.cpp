// The flat interface over the analyser SDK's classes.
#include <cstring>
#include <memory>
#include <string>

#include "ca410link/ca410link.h"
#include "colorimeter.h"

namespace {

// The flat status codes are kept apart from the SDK's own: an SDK answer is only tested for zero,
// so its particular error number does not reach the caller.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000);
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000001);
constexpr int32_t kVersionSize = 430;

constexpr int32_t kDefaultBaudRate = 38400;
constexpr int32_t kDisplayModeNormal = 7;
constexpr int32_t kMemoryDataSet = 1;

bool ok(int32_t sdk) { return sdk == 0; }

}  // namespace

// State behind one handle. The struct owns only sdk; analyser, probe and memory are raw pointers
// filled in by the SDK during an open and are not deleted here. All three must be set before
// opened() lets a measuring or reading call through.
struct CA410Device {
    std::unique_ptr<CASDK2Ca200> sdk = std::make_unique<CASDK2Ca200>();
    CASDK2Ca* analyser = nullptr;
    CASDK2Probe* probe = nullptr;
    CASDK2Memory* memory = nullptr;
    // Kept on this side only: the mode reaches the SDK when a flicker measurement turns it into a
    // probe display mode.
    int32_t flickerMode = 0;
    // For this and the two fields below, a negative value means not set. An open replaces it with
    // a default, and tries the automatic connection only if all three are negative and dpPort is
    // empty.
    int32_t baudRate = -1;
    int32_t comPort = -1;
    int32_t connectionType = -1;
    std::string dpPort;
    bool autoConnected = false;
    // Set after a successful status read, so that later name queries for positive channels skip
    // it.
    bool channelStatusRead = false;

    bool opened() const { return analyser && probe && memory; }

    // Connects with explicit settings, filling the gaps with defaults: with only the COM port set
    // to 3, the SDK receives 1, "0", 3, 38400, 0. It then takes item 1 of the analysers and, once
    // all output probes are added, item 1 of the probes. A null probe is not caught here but by
    // the check in CA410_Open.
    int32_t connectConfigured() {
        std::string const port = dpPort.empty() ? "0" : dpPort;
        if (!ok(sdk->SetConfiguration(1, port.c_str(), comPort < 0 ? 0 : int64_t{comPort},
                                      baudRate < 0 ? kDefaultBaudRate : baudRate,
                                      connectionType < 0 ? 0 : connectionType)))
            return kFailed;
        CASDK2Cas* cas = nullptr;
        if (!ok(sdk->get_Cas(&cas)) || !cas) return kFailed;
        if (!ok(cas->get_Item(1, &analyser)) || !analyser) return kFailed;
        CASDK2OutputProbes* probes = nullptr;
        if (!ok(analyser->get_OutputProbes(&probes)) || !probes) return kFailed;
        if (!ok(probes->AddAll())) return kFailed;
        if (!ok(probes->get_Item(1, &probe))) return kFailed;
        return kOk;
    }

    // Leaves remote mode while the connection still exists, then ends it with the call that
    // matches how it was made. Any failure returns early and keeps sdk, which the handle's
    // destructor then frees.
    int32_t disconnect() {
        if (!sdk || !analyser) return kFailed;
        if (!ok(analyser->put_RemoteMode(0))) return kFailed;
        if (!ok(autoConnected ? sdk->AutoDisconnect() : sdk->DisconnectAll())) return kFailed;
        // The raw pointers came from this object and are not cleared, so the handle must not be
        // used for measuring after this; CA410_Close deletes it straight away.
        sdk.reset();
        return kOk;
    }
};

namespace {


// The text getters' common form: a size query hands the SDK an empty
// one-character buffer and length 0.
int32_t getText(CA410Device* h, char* buffer, uint32_t* length, bool probe,
                int32_t (CASDK2Ca::*caGetter)(char*, int32_t*), int32_t (CASDK2Probe::*probeGetter)(char*, int32_t*)) {
    // Both getter families pass through here. The probe flag selects which member pointer is
    // called, so the other one may be null.
    if (!h || !h->opened() || !length) return kFailed;
    char empty[1] = {};
    int32_t n = buffer ? static_cast<int32_t>(*length) : 0;
    char* target = buffer ? buffer : empty;
    int32_t const answer = probe ? (h->probe->*probeGetter)(target, &n) : (h->analyser->*caGetter)(target, &n);
    *length = static_cast<uint32_t>(n);
    // The length has already been written back by now, even when the SDK reports an error.
    return ok(answer) ? kOk : kFailed;
}

}  // namespace

extern "C" {

// Creates the SDK object but connects nothing. The handle must end in exactly one CA410_Close or
// CA410_Release.
CA410Handle CA410_CreateDevice(void) { return new CA410Device(); }

// Only stores the value, as the three setters below do; it takes effect at the next CA410_Open. A
// negative number counts as not set.
int32_t CA410_SetBaudRate(CA410Handle h, int32_t baudRate) {
    if (!h) return kFailed;
    h->baudRate = baudRate;
    return kOk;
}

int32_t CA410_SetCOMPort(CA410Handle h, int32_t port) {
    if (!h) return kFailed;
    h->comPort = port;
    return kOk;
}

int32_t CA410_SetConnectionType(CA410Handle h, int32_t type) {
    if (!h) return kFailed;
    h->connectionType = type;
    return kOk;
}

int32_t CA410_SetDPPort(CA410Handle h, char const* port) {
    if (!h) return kFailed;
    if (!port) return kInvalidArgument;
    // The text is copied, so the caller's string need not outlive the call. An empty one counts as
    // not set.
    h->dpPort = port;
    return kOk;
}

// Connects, fetches the memory object, then switches on remote mode and the normal display mode. A
// failure after connecting does not undo the connection, but the handle stays valid and may be
// opened again.
int32_t CA410_Open(CA410Handle h) {
    if (!h || !h->sdk) return kFailed;
    bool connected = false;
    // The order of the conditions matters: AutoConnect runs only when nothing was configured. If
    // it fails, the configured connection is tried with its defaults; if it succeeds but yields no
    // analyser or probe, the open fails without that fallback.
    if (h->baudRate < 0 && h->comPort < 0 && h->connectionType < 0 && h->dpPort.empty() && ok(h->sdk->AutoConnect())) {
        if (!ok(h->sdk->get_SingleCa(&h->analyser)) || !h->analyser) return kFailed;
        if (!ok(h->analyser->get_SingleProbe(&h->probe)) || !h->probe) return kFailed;
        h->autoConnected = connected = true;
    }
    if (!connected && h->connectConfigured() != kOk) return kFailed;
    if (!ok(h->analyser->get_Memory(&h->memory)) || !h->memory || !h->probe) return kFailed;
    if (!ok(h->analyser->put_RemoteMode(1))) return kFailed;
    if (!ok(h->analyser->put_DisplayMode(kDisplayModeNormal))) return kFailed;
    return kOk;
}

int32_t CA410_Close(CA410Handle h) {
    if (!h) return kFailed;
    // The result is taken before the delete, because the handle is freed whether or not the
    // disconnect worked.
    int32_t const disconnected = h->disconnect();
    delete h;
    return disconnected;
}

int32_t CA410_Release(CA410Handle h) {
    if (!h) return kFailed;
    delete h;
    return kOk;
}

int32_t CA410_Measure(CA410Handle h, colour* record) {
    if (!h || !h->opened() || !record) return kFailed;
    if (!ok(h->analyser->Measure())) return kFailed;
    // All five values are read into locals first, so a getter that fails halfway leaves the
    // caller's record untouched.
    double X = 0, Y = 0, Z = 0, x = 0, y = 0;
    if (!ok(h->probe->get_X(&X)) || !ok(h->probe->get_Y(&Y)) || !ok(h->probe->get_Z(&Z)) ||
        !ok(h->probe->get_sx(&x)) || !ok(h->probe->get_sy(&y)))
        return kFailed;
    record->X = X;
    record->Y = Y;
    record->Z = Z;
    record->x = x;
    record->y = y;
    return kOk;
}

// Switches the probe to a flicker display mode, measures, reads the value and switches back to
// normal, so that a following CA410_Measure finds the usual mode.
int32_t CA410_MeasureFlickerFMA(CA410Handle h, double* flicker) {
    if (!h || !h->opened() || !flicker) return kFailed;
    int32_t mode = 0;
    // Stored mode 0 selects display mode 6 and mode 1 selects 11. Anything else fails before the
    // SDK is called.
    if (h->flickerMode == 0) mode = 6;
    else if (h->flickerMode == 1) mode = 11;
    else return kFailed;
    if (!ok(h->probe->put_DisplayMode(mode))) return kFailed;
    if (!ok(h->analyser->Measure())) return kFailed;
    if (!ok(h->probe->get_FlckrFMA(flicker))) return kFailed;
    if (!ok(h->probe->put_DisplayMode(kDisplayModeNormal))) return kFailed;
    return kOk;
}

int32_t CA410_Calibration(CA410Handle h) {
    if (!h || !h->opened()) return kFailed;
    return ok(h->analyser->CalZero()) ? kOk : kFailed;
}

int32_t CA410_GetName(CA410Handle h, char* buffer, uint32_t* length) {
    return getText(h, buffer, length, false, &CASDK2Ca::get_CAType, nullptr);
}
int32_t CA410_GetSerial(CA410Handle h, char* buffer, uint32_t* length) {
    return getText(h, buffer, length, false, &CASDK2Ca::get_SerialNO, nullptr);
}
int32_t CA410_GetProbeName(CA410Handle h, char* buffer, uint32_t* length) {
    return getText(h, buffer, length, true, nullptr, &CASDK2Probe::get_TypeName);
}
int32_t CA410_GetProbeSerial(CA410Handle h, char* buffer, uint32_t* length) {
    return getText(h, buffer, length, true, nullptr, &CASDK2Probe::get_SerialNO);
}

int32_t CA410_GetFirmwareVersion(CA410Handle h, char* buffer, uint32_t* length) {
    if (!h || !h->opened() || !length) return kFailed;
    if (buffer) {
        int32_t n = static_cast<int32_t>(*length);
        int32_t const answer = h->probe->get_CAVersion(buffer, &n);
        *length = static_cast<uint32_t>(n);
        return ok(answer) ? kOk : kFailed;
    }
    char empty[1] = {};
    int32_t n = 0;
    // For a size query this SDK call signals success with 430 rather than 0, so ok() cannot be
    // used. Any other answer leaves the caller's length unchanged.
    if (h->probe->get_CAVersion(empty, &n) != kVersionSize) return kFailed;
    *length = static_cast<uint32_t>(n);
    return kOk;
}

int32_t CA410_GetCorrectionTableIndex(CA410Handle h, int32_t* index) {
    if (!h || !h->opened() || !index) return kFailed;
    return ok(h->memory->get_ChannelNO(index)) ? kOk : kFailed;
}

int32_t CA410_SetCorrectionTableIndex(CA410Handle h, int32_t index) {
    if (!h || !h->opened()) return kFailed;
    return ok(h->memory->put_ChannelNO(index)) ? kOk : kFailed;
}

// Copies as much of the channel's name as fits and writes back the full size needed, so a caller
// can detect truncation: a 10-character name with a 5-byte buffer gives 4 characters, a terminator
// and length 11.
int32_t CA410_GetCorrectionTableName(CA410Handle h, int32_t channel, char* buffer, uint32_t* length) {
    if (!h) return kFailed;
    if (!length) return kInvalidArgument;
    if (!h->opened()) return kFailed;
    // A zero size must be refused here, since the copy below computes *length - 1, which would
    // wrap round in unsigned arithmetic.
    if (buffer && *length == 0) return kInvalidArgument;
    // Channel 0 rereads the status of all channels each time, positive channels only until one
    // read has succeeded, and negative channels go straight to the lookup.
    if (channel == 0 || (channel > 0 && !h->channelStatusRead)) {
        if (!ok(h->memory->GetMemoryStatusOfAllCH(kMemoryDataSet))) return kFailed;
        h->channelStatusRead = true;
    }
    tagCASDK2MemoryStatus status{};
    if (!ok(h->memory->GetMemoryCHData(kMemoryDataSet, channel, &status))) return kFailed;
    // The search is bounded by the array's size because a name that fills the array may have no
    // terminator.
    std::string const name(status.name, strnlen(status.name, sizeof status.name));
    if (buffer) {
        // Clearing the whole buffer first supplies the terminator, as the copy stops at least one
        // byte short of the end.
        std::memset(buffer, 0, *length);
        std::memcpy(buffer, name.data(), std::min<std::size_t>(name.size(), *length - 1));
    }
    *length = static_cast<uint32_t>(name.size() + 1);
    return kOk;
}

int32_t CA410_GetMeasurementSpeed(CA410Handle h, int32_t* speed) {
    if (!h || !h->opened() || !speed) return kFailed;
    return ok(h->analyser->get_AveragingMode(speed)) ? kOk : kFailed;
}

int32_t CA410_SetMeasurementSpeed(CA410Handle h, int32_t speed) {
    if (!h || !h->opened()) return kFailed;
    return ok(h->analyser->put_AveragingMode(speed)) ? kOk : kFailed;
}

int32_t CA410_GetSyncMode(CA410Handle h, int32_t* mode, double* frequency) {
    if (!h || !h->opened()) return kFailed;
    int32_t m = 0;
    double f = 0;
    if (!ok(h->analyser->get_SyncMode(&m, &f))) return kFailed;
    if (mode) *mode = m;
    // A frequency of 0 from the SDK is not passed on; the caller's variable keeps its value.
    // Either output pointer may be null.
    if (frequency && f > 0) *frequency = f;
    return kOk;
}

int32_t CA410_SetSyncMode(CA410Handle h, int32_t mode, double frequency) {
    if (!h || !h->opened()) return kFailed;
    return ok(h->analyser->put_SyncMode(mode, frequency)) ? kOk : kFailed;
}

// Needs no open connection, since the mode lives in the handle.
int32_t CA410_GetFlickerMode(CA410Handle h, int32_t* mode) {
    if (!h || !mode) return kFailed;
    *mode = h->flickerMode;
    return kOk;
}

int32_t CA410_SetFlickerMode(CA410Handle h, int32_t mode) {
    if (!h) return kFailed;
    // A refused mode leaves the stored one as it was.
    if (mode >= 2) return kInvalidArgument;
    h->flickerMode = mode;
    return kOk;
}

}  // extern "C"
