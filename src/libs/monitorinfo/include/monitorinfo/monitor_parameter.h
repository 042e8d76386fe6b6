// The monitor's adjustment state after a calibration ("MonitorParameter"):
// brightness and contrast, per-channel LUTs, HLG and PQ settings, hue,
// saturation and lightness of six colours, channel gains, the emulation
// matrix and the limited-range setting. LUTs are kept only at 256 or 1024
// entries, the matrix only at nine.
#pragma once

#include <cstdint>
#include <vector>

#include "monitorinfo/advanced_settings.h"
#include "monitorinfo/data_object.h"

namespace tw {

class MonitorParameter : public DataObject {
public:
    MonitorParameter() : DataObject(4, 1) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    // Each value in millionths, rounded half up and held to the 32-bit range
    // (NaN gives 0); the matrix becomes present whatever the count (it is
    // written only with nine entries).
    void setEmulationMatrix(std::vector<double> const& values);

    Optional<uint32_t> brightness;
    Optional<uint32_t> contrast;
    Optional<uint32_t> isHDRLUT;  // 1: LUT entries in billionths, else millionths
    Optional<std::vector<uint32_t>> redLUT;
    Optional<std::vector<uint32_t>> greenLUT;
    Optional<std::vector<uint32_t>> blueLUT;
    Optional<uint32_t> hlgSystemGamma;
    Optional<uint32_t> hlgClipping;
    Optional<uint32_t> pqClippingLuminance;
    SixColorValues hue;
    SixColorValues saturation;
    SixColorValues lightness;
    Optional<uint32_t> redGain;  // millionths
    Optional<uint32_t> greenGain;
    Optional<uint32_t> blueGain;
    Optional<std::vector<int32_t>> emulationMatrix;  // 3x3, millionths
    Optional<uint32_t> limited109Setting;
};

// Fractions of full scale as scaled integers: precision 0 millionths, 1
// billionths, any other precision an empty list. Values outside [0, 1] give
// 2147483647, NaN gives 0.
std::vector<int32_t> ToScaledIntegers(std::vector<double> const& values, int precision);

}  // namespace tw
