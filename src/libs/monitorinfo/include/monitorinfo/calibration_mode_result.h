// The outcome of calibrations: one entry per calibration colour mode
// ("CalibrationModeResult", one "ColorMode" each) with what was measured, the
// resulting monitor parameters, the profile data and the emulation LUT.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/basic_data.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/measurement_data.h"
#include "monitorinfo/monitor_parameter.h"
#include "monitorinfo/profile_data.h"

namespace tw {

struct CalibrationModeResultObject {
    Optional<std::string> type;  // the "Type" attribute
    Optional<uint32_t> index;
    Optional<std::string> name;
    Optional<std::string> calibratedTime;
    Optional<BasicData> basicData;
    Optional<MeasurementData> measurementData;
    Optional<MeasurementDataCMF> measurementDataCMF;
    Optional<bool> hasValidMeasuredBlackValue;
    Optional<MonitorParameter> monitorParameter;
    Optional<ProfileData> profileData;  // written whatever its flag says
    struct EmulationLUT {
        uint32_t availability = 0;
        uint32_t index = 0;
        std::string name;
        bool present = false;  // the element exists
    } emulationLUT;
};

class CalibrationModeResult : public DataArrayObject<CalibrationModeResultObject> {
public:
    CalibrationModeResult() : DataArrayObject(3, 1) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;
};

}  // namespace tw
