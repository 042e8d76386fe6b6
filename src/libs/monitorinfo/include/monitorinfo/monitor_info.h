// The root of the monitor information document ("MonitorInfo"): everything
// the network agent reports about one monitor and the server sends back
// about it. Results, asset and correlation information are always written;
// the candela map only when present.
#pragma once

#include <string>

#include "monitorinfo/asset_info.h"
#include "monitorinfo/calibration_mode_result.h"
#include "monitorinfo/candela_map.h"
#include "monitorinfo/correlation_info.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/monitor_configuration.h"
#include "monitorinfo/standard_mode_result.h"

namespace tw {

class MonitorInfo : public DataObject {
public:
    MonitorInfo() : DataObject(2, 2) {}

    bool fromXML(XMLElement const& element) override;
    // Hands this document's HLG system gamma flag to the configuration.
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<std::string> uuid;
    Optional<MonitorConfiguration> monitorConfiguration;
    Optional<CalibrationModeResult> calibrationModeResult;
    Optional<StandardModeResult> standardModeResult;
    Optional<AssetInfo> assetInfo;
    Optional<CorrelationInfo> correlationInfo;
    Optional<CandelaMap> candelaMap;
};

}  // namespace tw
