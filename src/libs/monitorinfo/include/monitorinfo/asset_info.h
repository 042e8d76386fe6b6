// Eight free asset-management texts of a monitor ("AssetInfo").
#pragma once

#include <array>
#include <string>

#include "monitorinfo/data_object.h"

namespace tw {

class AssetInfo : public DataObject {
public:
    AssetInfo() : DataObject(1, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    // assets[0] is "Asset1", ... assets[7] is "Asset8".
    std::array<Optional<std::string>, 8> assets;
};

}  // namespace tw
