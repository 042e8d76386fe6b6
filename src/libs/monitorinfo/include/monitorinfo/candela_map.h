// The candela map of the monitor information document ("CandelaMap"): a
// list of uniformity values and one of brightness values, each with the time
// it was last updated; each is present when its values are not empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/data_object.h"

namespace tw {

class CandelaMap : public DataObject {
public:
    CandelaMap() : DataObject(1, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    struct Entry {
        std::vector<uint32_t> values;
        std::string updatedAt;
        bool present = false;
    };
    Entry uniformity;
    Entry brightness;
};

}  // namespace tw
