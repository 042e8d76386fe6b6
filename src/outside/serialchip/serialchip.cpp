// The serial-chip driver over the world's light boxes. A handle names a box
// by serial, so a box that leaves the world makes its handle fail instead of
// dangling.
#include "serialchip.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "twsim/twsim_lightboxes.h"
#include "twsim/world.hpp"

namespace {

constexpr FT_STATUS kOk = 0, kInvalidHandle = 1, kNotFound = 2, kNotOpened = 3, kIoError = 4,
                    kInvalidParameter = 6;

struct Chip {
    std::string serial;
};

// A plain static: the driver may be unloaded, which ends it.
std::set<Chip*>& chips() {
    static std::set<Chip*> open;
    return open;
}

Chip* chipOf(FT_HANDLE h) {
    auto* c = static_cast<Chip*>(h);
    return c && chips().count(c) ? c : nullptr;
}

}  // namespace

#define FT_ENTER(...)                                 \
    tws::World& w = tws::World::get();                \
    std::lock_guard worldLock(w.lock());              \
    if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<FT_STATUS>(*injected)

// A setting of an open chip: recorded, checked for a live handle.
#define FT_SETTING(...)      \
    FT_ENTER(__VA_ARGS__);   \
    if (!chipOf(handle)) return kInvalidHandle

extern "C" {

FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
    FT_ENTER(arg1, arg2, static_cast<uint64_t>(flags));
    if (flags != FT_LIST_NUMBER_ONLY || !arg1) return kInvalidParameter;
    *static_cast<uint32_t*>(arg1) = tws_lightbox_wire_count();
    return kOk;
}

FT_STATUS FT_Open(int32_t deviceNumber, FT_HANDLE* handle) {
    FT_ENTER(static_cast<int64_t>(deviceNumber), handle);
    if (!handle) return kInvalidParameter;
    if (deviceNumber < 0) return kNotFound;
    char serial[64] = {};
    int32_t const opened = tws_lightbox_wire_open(static_cast<uint32_t>(deviceNumber), serial, sizeof serial);
    if (opened == TWS_E_NOT_REGISTERED) return kNotFound;
    if (opened != TWS_OK) return kNotOpened;
    auto* chip = new Chip{serial};
    chips().insert(chip);
    *handle = chip;
    return kOk;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baud) {
    FT_SETTING(handle, static_cast<uint64_t>(baud));
    return baud ? kOk : kInvalidParameter;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    FT_SETTING(handle, static_cast<uint64_t>(wordLength), static_cast<uint64_t>(stopBits),
               static_cast<uint64_t>(parity));
    return wordLength == 7 || wordLength == 8 ? kOk : kInvalidParameter;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask) {
    FT_SETTING(handle, static_cast<uint64_t>(mask));
    return kOk;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeout, uint32_t writeTimeout) {
    FT_SETTING(handle, static_cast<uint64_t>(readTimeout), static_cast<uint64_t>(writeTimeout));
    return kOk;
}

FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, uint32_t* type, uint32_t* id, char* serial, char* description,
                           void* reserved) {
    FT_SETTING(handle, type, id, serial, description, reserved);
    Chip* chip = chipOf(handle);
    if (!serial) return kInvalidParameter;
    char reported[64] = {};
    if (tws_lightbox_wire_chip_serial(chip->serial.c_str(), reported, sizeof reported) != TWS_OK) return kIoError;
    std::snprintf(serial, 16, "%s", reported);
    if (type) *type = 5;
    if (id) *id = 0x7A578101;  // our own vendor and product numbers
    if (description) std::snprintf(description, 64, "Light box");
    return kOk;
}

FT_STATUS FT_Write(FT_HANDLE handle, void const* buffer, uint32_t size, uint32_t* written) {
    FT_SETTING(handle, std::string(static_cast<char const*>(buffer), buffer ? size : 0).c_str(),
               static_cast<uint64_t>(size));
    if (!written || (!buffer && size)) return kInvalidParameter;
    if (tws_lightbox_wire_write(chipOf(handle)->serial.c_str(), static_cast<uint8_t const*>(buffer), size,
                                written) != TWS_OK)
        return kIoError;
    return kOk;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t size, uint32_t* got) {
    FT_SETTING(handle, static_cast<uint64_t>(size));
    if (!got || (!buffer && size)) return kInvalidParameter;
    if (tws_lightbox_wire_read(chipOf(handle)->serial.c_str(), static_cast<uint8_t*>(buffer), size, got) != TWS_OK)
        return kIoError;
    return kOk;
}

int32_t FT_W32_CloseHandle(FT_HANDLE handle) {
    tws::World& w = tws::World::get();
    std::lock_guard worldLock(w.lock());
    if (auto injected = w.enter(__func__, tws::args(handle))) return static_cast<int32_t>(*injected);
    Chip* chip = chipOf(handle);
    if (!chip) return 0;
    chips().erase(chip);
    delete chip;
    return 1;
}

}  // extern "C"
