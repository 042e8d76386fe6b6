// The single result of the monitor's standard modes ("StandardModeResult"):
// measurements, a secondary measurement set, the maximum white and the basic
// data of the run; each written only when present.
#pragma once

#include <cstdint>

#include "monitorinfo/basic_data.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/measurement_data.h"

namespace tw {

class StandardModeResult : public DataObject {
public:
    StandardModeResult() : DataObject(3, 1) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<MeasurementData> measurementData;
    Optional<MeasurementDataSecondary> measurementDataSecondary;
    Optional<uint32_t> maxWhite;
    Optional<BasicData> basicData;
};

}  // namespace tw
