// The snapshot objects and entry records behind the opaque types of
// sightsys.h. Records are built by one builder thread and then only read.
// The records share their leading fields through a chain of bases, so one
// getter reads the same position of every kind that has it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sightsys/sightsys.h"

namespace sightsys {

struct NamedEntry {
    std::string name;  // the name or title
};
struct TwoTextEntry : NamedEntry {
    std::string second;
};
struct ThreeTextEntry : TwoTextEntry {
    std::string third;
};
struct FlaggedEntry : ThreeTextEntry {
    bool flag = false;
};
struct NumberedEntry : NamedEntry {
    int32_t number = -1;
};

}  // namespace sightsys

// name, version
struct SgSysApplicationEntry : sightsys::TwoTextEntry {};
// name, version
struct SgSysKEXTEntry : sightsys::TwoTextEntry {};
// title, process name, localized name, active, class name
struct SgSysApplicationWindowEntry : sightsys::FlaggedEntry {
    std::string className;
};
// name, driver name, driver version, is default
struct SgSysPrinterEntry : sightsys::FlaggedEntry {};
// name, pid, command
struct SgSysProcessEntry : sightsys::NumberedEntry {
    std::string command;
};
// name, vendor id, product id, bcdDevice
struct SgSysUSBDeviceEntry : sightsys::NumberedEntry {
    int32_t productId = -1;
    int32_t bcdDevice = -1;
};
// name, vendor, driver name, driver version, memory, connectors, location
struct SgSysVGAEntry : sightsys::ThreeTextEntry {
    std::string driverVersion;
    uint64_t videoMemoryBytes = 0;
    std::vector<std::string> childKeys;
    std::string locationId;
};

struct SgSysSnapshot {
    virtual ~SgSysSnapshot() = default;
};

namespace sightsys {

template <class Entry>
struct SnapshotOf : SgSysSnapshot {
    std::vector<std::unique_ptr<Entry>> entries;
    Entry* add() { return entries.emplace_back(std::make_unique<Entry>()).get(); }
};

}  // namespace sightsys

struct SgSysApplicationSnapshot : sightsys::SnapshotOf<SgSysApplicationEntry> {};
struct SgSysApplicationWindowSnapshot : sightsys::SnapshotOf<SgSysApplicationWindowEntry> {};
struct SgSysPrinterSnapshot : sightsys::SnapshotOf<SgSysPrinterEntry> {};
struct SgSysProcessSnapshot : sightsys::SnapshotOf<SgSysProcessEntry> {};
struct SgSysUSBSnapshot : sightsys::SnapshotOf<SgSysUSBDeviceEntry> {};
struct SgSysKEXTSnapshot : sightsys::SnapshotOf<SgSysKEXTEntry> {};
