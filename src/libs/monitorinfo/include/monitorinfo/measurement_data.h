// Lists of measured patches: the signal sent (RGB 0..255, CMYK) and the
// colour measured (XYZ in millionths, CIELAB, PQR). Three element names share
// the one implementation; a list is written only at its full length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/data_object.h"

namespace tw {

struct MeasurementDataObject {
    std::vector<uint32_t> rgb;   // written with 3 values
    std::vector<uint32_t> cmyk;  // 4
    std::vector<int32_t> xyz;    // 3
    std::vector<int32_t> cielab;  // 3
    std::vector<int32_t> pqr;    // 3
};

class MeasurementData : public DataArrayObject<MeasurementDataObject> {
public:
    MeasurementData() : DataArrayObject(3, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;
    virtual std::string elementName() const { return "MeasurementData"; }
};

class MeasurementDataCMF : public MeasurementData {
public:
    std::string elementName() const override { return "MeasurementDataCMF"; }
};

class MeasurementDataSecondary : public MeasurementData {
public:
    std::string elementName() const override { return "MeasurementDataSecondary"; }
};

}  // namespace tw
