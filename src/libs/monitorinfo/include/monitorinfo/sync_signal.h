// The sync-signal settings of the monitor configuration ("SyncSignalV2"): an
// enable value and one colour mode for each kind of input signal.
#pragma once

#include <cstdint>

#include "monitorinfo/data_object.h"

namespace tw {

class SyncSignalV2 : public DataObject {
public:
    SyncSignalV2() : DataObject(1, 0) {}

    bool fromXML(XMLElement const& element) override;
    // "ColorModeMapping" is always written, with the mappings present.
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<uint32_t> enable;
    Optional<uint32_t> sdrBt709;
    Optional<uint32_t> sdrOther;
    Optional<uint32_t> pqBt2020;
    Optional<uint32_t> pqOther;
    Optional<uint32_t> hlgBt2020;
    Optional<uint32_t> hlgOther;
    Optional<uint32_t> otherOther;
};

}  // namespace tw
