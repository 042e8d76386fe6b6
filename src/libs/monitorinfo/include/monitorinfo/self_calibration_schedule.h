// The schedule of the monitor's built-in self-calibration
// ("SelfCalibrationSchedule"): a type code, carried as the "Type" attribute
// of the child "Type", and the calendar values inside it that the code uses.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/data_object.h"

namespace tw {

class SelfCalibrationSchedule : public DataObject {
public:
    SelfCalibrationSchedule() : DataObject(1, 0) {}

    bool fromXML(XMLElement const& element) override;
    // Writes only the members that the type code uses (nothing without a
    // type), then the timing.
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<uint32_t> type;
    Optional<uint32_t> intervalMonth;
    Optional<uint32_t> intervalWeek;
    Optional<uint32_t> intervalHour;
    Optional<uint32_t> thWeek;
    Optional<uint32_t> weekday;
    Optional<uint32_t> hour;
    Optional<uint32_t> minute;
    Optional<uint32_t> year;
    Optional<uint32_t> month;
    Optional<uint32_t> day;
    Optional<uint32_t> monthOfQuarter;
    Optional<uint32_t> monthOfBiannual;
    Optional<std::string> timing;
};

}  // namespace tw
