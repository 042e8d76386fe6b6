#include "light_table_device.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "bridge/sleep.h"
#include "ftd2xx_binding.h"
#include "lighttable_logger.h"

namespace lighttable {

namespace {

using std::chrono::milliseconds;

// Driver functions: status 0 is success.
using ListDevices = uint32_t (*)(void*, void*, uint32_t);
using OpenFn = uint32_t (*)(int32_t, void**);
using SetBaudRate = uint32_t (*)(void*, uint32_t);
using SetDataCharacteristics = uint32_t (*)(void*, uint8_t, uint8_t, uint8_t);
using Purge = uint32_t (*)(void*, uint32_t);
using SetTimeouts = uint32_t (*)(void*, uint32_t, uint32_t);
using GetDeviceInfo = uint32_t (*)(void*, uint32_t*, uint32_t*, char*, char*, void*);
using Write = uint32_t (*)(void*, void const*, uint32_t, uint32_t*);
using Read = uint32_t (*)(void*, void*, uint32_t, uint32_t*);
using CloseHandle = int32_t (*)(void*);

constexpr uint32_t kListNumberOnly = 0x80000000u;
constexpr uint32_t kBaudRate = 19200;
constexpr uint32_t kPurgeReceiveAndTransmit = 3;
constexpr uint32_t kTimeoutMs = 1000;
constexpr int kAttempts = 5;

constexpr char kTestReply[] = "<!>";

LightTableLogger const& logger() { return LightTableLogger::Instance(); }

void closeChip(void* handle) {
    if (auto close = Libftd2xx::Instance().function<CloseHandle>("FT_W32_CloseHandle")) close(handle);
}

bool sameSerial(std::string const& a, std::string const& b) { return a.size() == b.size() && a == b; }

// Characters 2 to 4 of a status reply as a base-10 integer, as strtol reads
// them; false when they hold no number in range.
bool levelOfStatus(std::string const& reply, int32_t& level) {
    std::string const text = reply.substr(0, reply.find('\0'));
    if (text.size() < 2) return false;
    std::string const digits = text.substr(2, 3);
    char const* begin = digits.c_str();
    char* end = nullptr;
    errno = 0;
    long const value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    level = static_cast<int32_t>(value);
    return true;
}

}  // namespace

LightTableProductName LightTablePortInfo::product() const {
    int32_t const type = portType();
    return type == 0 || type == 1 ? LightTableProductColorCommunicator : LightTableProductNone;
}

// --- The box protocol -------------------------------------------------------

LightTableError JUSTColorDevice::checkConnect(bool& connected) {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kCheckConnect, "Checking connection...");
    connected = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            logger().write(INKPRINT_LEVEL_WARN, sig::kCheckConnect,
                           "Checking connection retry count: " + std::to_string(attempt));
        std::string reply;
        if (write("<T>") == LightTableOK && read(reply, 3) == LightTableOK) {
            if (reply == kTestReply) {
                logger().write(INKPRINT_LEVEL_DEBUG, sig::kCheckConnect, "Checking connection succeeded");
                connected = true;
                return LightTableOK;
            }
            logger().write(INKPRINT_LEVEL_DEBUG, sig::kCheckConnect,
                           "Unknown response or no response from device:" + reply);
            return LightTableOK;
        }
        brioche::scaledSleep(milliseconds(100));
    }
    logger().write(INKPRINT_LEVEL_ERROR, sig::kCheckConnect, "Failed to send test command");
    return LightTableFailed;
}

LightTableError JUSTColorDevice::setRemoteMode() {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kSetRemoteMode, "Setting to Remote mode...");
    if (mode_ == kModeRemote) return LightTableOK;
    if (write("<R>") != LightTableOK) {
        mode_ = kModeNotSet;
        return LightTableFailed;
    }
    mode_ = kModeRemote;
    brioche::scaledSleep(milliseconds(100));
    return LightTableOK;
}

LightTableError JUSTColorDevice::setNormalMode() {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kSetNormalMode, "Setting to Normal mode...");
    if (mode_ == kModeNormal) return LightTableOK;
    if (write("<N>") != LightTableOK) {
        mode_ = kModeNotSet;
        return LightTableFailed;
    }
    mode_ = kModeNormal;
    return LightTableOK;
}

LightTableError JUSTColorDevice::setBrightness(int32_t level) {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kSetBrightness, "Set brightness...");
    level = std::clamp(level, 0, 100);
    std::ostringstream command;
    command << "<H" << std::setw(3) << std::setfill('0') << level << "1>";
    return write(command.str());
}

LightTableError JUSTColorDevice::getBrightness(int32_t& level) {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kGetBrightness, "Get brightness...");
    std::string reply;
    bool got = false;
    for (int attempt = 0; attempt < kAttempts && !got; ++attempt) {
        got = write("<S>") == LightTableOK && read(reply, 22) == LightTableOK;
        if (!got) brioche::scaledSleep(milliseconds(200));
    }
    if (!got) return LightTableFailed;
    if (!levelOfStatus(reply, level)) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kGetBrightness, "Unreadable status reply:" + reply);
        return LightTableFailed;
    }
    return LightTableOK;
}

LightTableError JUSTColorDevice::DetectDevices(PortList& ports) {
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kDetect, "Device will detect via FTD2XX");
    return JUSTColorDeviceFTD2XX::DetectDevices(ports);
}

std::shared_ptr<LightTableDevice> JUSTColorDevice::Open(std::shared_ptr<LightTablePortInfo> const& port, bool) {
    auto const* chipPort = port && port->portType() == 0 ? dynamic_cast<JUSTColorFTD2XXPortInfo const*>(port.get())
                                                     : nullptr;
    if (!chipPort) return nullptr;
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kOpen, "Device will open via FTD2XX");
    return JUSTColorDeviceFTD2XX::Open(chipPort->deviceNumber, false);
}

// --- Over the serial chip ---------------------------------------------------

JUSTColorDeviceFTD2XX::~JUSTColorDeviceFTD2XX() {
    if (!handle_) return;
    setNormalMode();
    closeChip(handle_);
    handle_ = nullptr;
}

LightTableError JUSTColorDeviceFTD2XX::write(std::string const& command) {
    std::vector<char> buffer(command.begin(), command.end());
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kFtWrite, command, "write");
    brioche::scaledSleep(milliseconds(10));
    auto ftWrite = Libftd2xx::Instance().function<Write>("FT_Write");
    uint32_t written = 0;
    if (!ftWrite || ftWrite(handle_, buffer.data(), static_cast<uint32_t>(buffer.size()), &written) != 0) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtWrite, "libftd write failed (FT_Write failed)");
        return LightTableFailed;
    }
    if (written != buffer.size()) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtWrite,
                       "Expected data length is " + std::to_string(buffer.size()) + " bytes, but " +
                           std::to_string(written) + " bytes has written.");
        return LightTableFailed;
    }
    return LightTableOK;
}

LightTableError JUSTColorDeviceFTD2XX::read(std::string& text, uint64_t count) {
    std::vector<char> buffer(count + 1, '\0');
    auto ftRead = Libftd2xx::Instance().function<Read>("FT_Read");
    uint32_t got = 0;
    if (!ftRead || ftRead(handle_, buffer.data(), static_cast<uint32_t>(count), &got) != 0) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtRead, "libftd read failed (FT_Read failed)");
        return LightTableFailed;
    }
    std::string const received(buffer.data());
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kFtRead, received, "read");
    if (got != count) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtRead,
                       "Expected data length is " + std::to_string(count) + " bytes, but " + std::to_string(got) +
                           " bytes has read.");
        return LightTableFailed;
    }
    text = received;
    return LightTableOK;
}

LightTableError JUSTColorDeviceFTD2XX::DetectDevices(PortList& ports) {
    auto list = Libftd2xx::Instance().function<ListDevices>("FT_ListDevices");
    uint32_t count = 0;
    if (!list || list(&count, nullptr, kListNumberOnly) != 0) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtDetect, "Failed to Detect FTD2XX JUST ColorDevice");
        return LightTableFailed;
    }
    for (uint32_t number = 0; number < count; ++number) {
        std::shared_ptr<LightTableDevice> probe = Open(static_cast<int32_t>(number), true);
        if (!probe) continue;
        auto port = std::make_shared<JUSTColorFTD2XXPortInfo>(probe->serialNumber, static_cast<int32_t>(number));
        bool duplicate = false;
        for (auto const& p : ports)
            duplicate = duplicate || (p->product() == port->product() && sameSerial(p->serialNumber, port->serialNumber));
        if (!duplicate) ports.push_back(port);
    }
    return LightTableOK;
}

std::shared_ptr<LightTableDevice> JUSTColorDeviceFTD2XX::Open(int32_t deviceNumber, bool detectOnly) {
    Libftd2xx& lib = Libftd2xx::Instance();
    auto fail = [](char const* step) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtOpen,
                       std::string("Failed to Open FTD2XX JUST ColorDevice (lib.") + step + ")");
    };
    void* handle = nullptr;
    auto open = lib.function<OpenFn>("FT_Open");
    if (!open || open(deviceNumber, &handle) != 0) {
        fail("Open");
        return nullptr;
    }
    auto failClosing = [&](char const* step) {
        fail(step);
        closeChip(handle);
        return std::shared_ptr<LightTableDevice>();
    };
    auto baud = lib.function<SetBaudRate>("FT_SetBaudRate");
    if (!baud || baud(handle, kBaudRate) != 0) return failClosing("SetBaudRate");
    auto data = lib.function<SetDataCharacteristics>("FT_SetDataCharacteristics");
    if (!data || data(handle, 8, 0, 0) != 0) return failClosing("SetDataCharacteristics");
    auto purge = lib.function<Purge>("FT_Purge");
    if (!purge || purge(handle, kPurgeReceiveAndTransmit) != 0) return failClosing("Purge");
    auto timeouts = lib.function<SetTimeouts>("FT_SetTimeouts");
    if (!timeouts || timeouts(handle, kTimeoutMs, kTimeoutMs) != 0) return failClosing("SetTimeouts");
    char serial[64] = {};
    auto info = lib.function<GetDeviceInfo>("FT_GetDeviceInfo");
    if (!info || info(handle, nullptr, nullptr, serial, nullptr, nullptr) != 0) return failClosing("GetDeviceInfo");
    serial[sizeof serial - 1] = '\0';

    auto device = std::make_shared<JUSTColorDeviceFTD2XX>(serial, handle);
    bool connected = false;
    if (device->checkConnect(connected) != LightTableOK || !connected) {
        logger().write(INKPRINT_LEVEL_ERROR, sig::kFtOpen, "ckeckConnect failed");
        return nullptr;
    }
    if (detectOnly) return device;
    if (device->setRemoteMode() == LightTableOK) return device;
    logger().write(INKPRINT_LEVEL_ERROR, sig::kFtOpen, "Failed to open due to remote mode setting failure", "Open");
    return nullptr;
}

// --- The device list --------------------------------------------------------

LightTableDeviceList& LightTableDeviceList::Instance() {
    // The driver binding is made first so that it outlives the list, whose
    // end closes the open box through it.
    Libftd2xx::Instance();
    static LightTableDeviceList list;
    return list;
}

LightTableError LightTableDeviceList::refresh() {
    currentDevice_.reset();
    currentIndex_ = -1;
    PortList detected;
    LightTableError const result = JUSTColorDevice::DetectDevices(detected);
    if (result != LightTableOK) {
        clear();
        return result;
    }
    if (detected.size() == ports_.size()) {
        bool same = true;
        for (auto const& stored : ports_) {
            bool partner = false;
            for (auto const& p : detected)
                partner = partner || (p->product() == stored->product() && sameSerial(p->serialNumber, stored->serialNumber));
            same = same && partner;
        }
        if (same) return LightTableOK;
    }
    ports_ = std::move(detected);
    return LightTableOK;
}

LightTableError LightTableDeviceList::open(int32_t index) {
    if (LightTableError const refreshed = refresh(); refreshed != LightTableOK) {
        logger().write(INKPRINT_LEVEL_DEBUG, sig::kListOpen, "Failed to detect device.", "Open");
        return refreshed;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= ports_.size()) {
        logger().write(INKPRINT_LEVEL_DEBUG, sig::kListOpen, "No device has been detected.", "Open");
        return LightTableNoDevice;
    }
    auto port = *std::next(ports_.begin(), index);
    std::shared_ptr<LightTableDevice> device =
        port->product() == LightTableProductColorCommunicator ? JUSTColorDevice::Open(port, false) : nullptr;
    currentDevice_ = device;
    if (device) {
        currentIndex_ = index;
        logger().write(INKPRINT_LEVEL_DEBUG, sig::kListOpen, "Device open succeeded.", "Open");
        return LightTableOK;
    }
    logger().write(INKPRINT_LEVEL_DEBUG, sig::kListOpen, "Failed to open device..", "Open");
    return LightTableFailed;
}

void LightTableDeviceList::clear() {
    ports_.clear();
    currentDevice_.reset();
    currentIndex_ = -1;
}

}  // namespace lighttable
