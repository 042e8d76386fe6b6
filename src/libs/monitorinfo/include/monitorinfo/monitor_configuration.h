// The configuration part of the monitor information document
// ("MonitorConfiguration"): name, model and serial, colour-mode settings,
// self-calibration schedule, standard-mode calibration, key lock, off-mode
// timer and the sync-signal settings.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/color_mode_settings.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/self_calibration_schedule.h"
#include "monitorinfo/sync_signal.h"

namespace tw {

class MonitorConfiguration : public DataObject {
public:
    MonitorConfiguration() : DataObject(2, 0) {}

    bool fromXML(XMLElement const& element) override;
    // Colour-mode settings (with this object's HLG system gamma flag) and
    // schedule are always written; the sync signal only when present.
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<std::string> name;
    Optional<std::string> model;
    Optional<std::string> serial;
    Optional<ColorModeSettings> colorModeSettings;  // flag: result of the last read
    Optional<SelfCalibrationSchedule> selfCalibrationSchedule;
    Optional<uint32_t> standardModeCalibration;
    Optional<uint32_t> keyLock;
    Optional<uint32_t> offModeTimer;
    Optional<SyncSignalV2> syncSignal;
};

}  // namespace tw
