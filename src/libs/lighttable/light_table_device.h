// Detected ports, open boxes and the process-wide device list of
// libLightTableCtl, and the boxes of the one kind it speaks to: a bracketed
// ASCII protocol over a serial chip at 19200 baud, 8N1. No locks: one caller
// at a time.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "lighttable/lighttable.h"

namespace lighttable {

// Describes a box that was found, without keeping it open. PortList holds these through base
// pointers, so code that needs more than the serial has to go by portType() to learn which derived
// type it has.
class LightTablePortInfo {
public:
    explicit LightTablePortInfo(std::string serial) : serialNumber(std::move(serial)) {}
    virtual ~LightTablePortInfo() = default;
    virtual int32_t portType() const = 0;
    // 1 for port types 0 and 1, else 0.
    LightTableProductName product() const;

    std::string serialNumber;
};

class JUSTColorFTD2XXPortInfo final : public LightTablePortInfo {
public:
    JUSTColorFTD2XXPortInfo(std::string serial, int32_t number)
        : LightTablePortInfo(std::move(serial)), deviceNumber(number) {}
    int32_t portType() const override { return 0; }

    // A place in the chip enumeration, not an identity: after a reshuffle the same number reaches
    // another box, while serialNumber still names the one first found.
    int32_t deviceNumber;
};

using PortList = std::list<std::shared_ptr<LightTablePortInfo>>;

class LightTableDevice {
public:
    explicit LightTableDevice(std::string serial) : serialNumber(std::move(serial)) {}
    virtual ~LightTableDevice() = default;
    virtual LightTableProductName product() const = 0;
    // Levels are whole percentages; an exported brightness of 0.5 becomes level 50 here.
    virtual LightTableError setBrightness(int32_t level) = 0;
    virtual LightTableError getBrightness(int32_t& level) = 0;

    std::string serialNumber;
};

// The bracketed commands are built on the pure write() and read(), so a derived class supplies
// only the transport and the product.
class JUSTColorDevice : public LightTableDevice {
public:
    enum Mode : int32_t { kModeNotSet = 0, kModeNormal = 1, kModeRemote = 2 };

    using LightTableDevice::LightTableDevice;
    LightTableError setBrightness(int32_t level) override;
    LightTableError getBrightness(int32_t& level) override;
    virtual LightTableError write(std::string const& command) = 0;
    virtual LightTableError read(std::string& text, uint64_t count) = 0;

    LightTableError checkConnect(bool& connected);
    LightTableError setNormalMode();
    LightTableError setRemoteMode();
    int32_t mode() const { return mode_; }

    static LightTableError DetectDevices(PortList& ports);
    static std::shared_ptr<LightTableDevice> Open(std::shared_ptr<LightTablePortInfo> const& port, bool flag);

protected:
    int32_t mode_ = kModeNotSet;
};

class JUSTColorDeviceFTD2XX final : public JUSTColorDevice {
public:
    // Takes over a chip handle that is already open. The destructor closes it, so one handle must
    // be given to one object only.
    JUSTColorDeviceFTD2XX(std::string serial, void* handle) : JUSTColorDevice(std::move(serial)), handle_(handle) {}
    // Leaves the box in normal mode and closes the chip.
    ~JUSTColorDeviceFTD2XX() override;
    LightTableProductName product() const override { return LightTableProductColorCommunicator; }
    LightTableError write(std::string const& command) override;
    LightTableError read(std::string& text, uint64_t count) override;

    static LightTableError DetectDevices(PortList& ports);
    static std::shared_ptr<LightTableDevice> Open(int32_t deviceNumber, bool detectOnly);

private:
    void* handle_;
};

class LightTableDeviceList {
public:
    static LightTableDeviceList& Instance();

    LightTableError refresh();
    // Refreshes the list before it looks up the index. An index outside the list gives
    // LightTableNoDevice, and the box that was open before is closed all the same.
    LightTableError open(int32_t index);
    void clear();

    int32_t currentIndex() const { return currentIndex_; }
    // The returned copy shares ownership: while a caller holds it, clear() cannot destroy the
    // device, so the return to normal mode and the closing of the chip wait until the last copy
    // goes.
    std::shared_ptr<LightTableDevice> currentDevice() const { return currentDevice_; }
    // A snapshot: later changes to the list do not alter the vector, though the port objects
    // themselves are shared.
    std::vector<std::shared_ptr<LightTablePortInfo>> ports() const { return {ports_.begin(), ports_.end()}; }

private:
    LightTableDeviceList() = default;

    // -1 stands for no open box and goes together with a null currentDevice_.
    int32_t currentIndex_ = -1;
    PortList ports_;
    std::shared_ptr<LightTableDevice> currentDevice_;
};

}  // namespace lighttable
