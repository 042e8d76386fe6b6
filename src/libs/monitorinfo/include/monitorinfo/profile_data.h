// What building the ICC profile of one calibrated colour mode needs
// ("ProfileData"): a description, the measured XYZ of the primaries, white
// and black (micro-units), an optional set for the limited 109 % range, and
// the target tone curve of each channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/data_object.h"

namespace tw {

class ProfileData : public DataObject {
public:
    ProfileData() : DataObject(2, 0) {}

    bool fromXML(XMLElement const& element) override;
    // The five measured elements are always written (without text when the
    // set is absent), the limited-range ones only when present, the three
    // curves always.
    XMLElement toXML(XMLNode const& parent) const override;

    // Each list meant to hold X, Y, Z; the set is present when every list it
    // uses holds three values.
    struct XYZSet {
        std::vector<uint32_t> red, green, blue, white, black;  // black unused in the limited set
        bool present = false;
    };
    struct TargetCurve {
        std::string type;  // "Formula", "Lut", "LStar" or another text
        uint32_t formula = 0;  // gamma in micro-units
        std::vector<uint32_t> lut;
        bool present = false;
    };

    // X, Y, Z of each record via ScaleXYZ at 1 000 000; the set becomes present.
    void setMeasuredXYZ(colour const& red, colour const& green, colour const& blue, colour const& white,
                        colour const& black);
    void setLimited109XYZ(colour const& red, colour const& green, colour const& blue, colour const& white);

    Optional<std::string> description;
    XYZSet measured;
    XYZSet limited109;
    TargetCurve redTargetCurve;
    TargetCurve greenTargetCurve;
    TargetCurve blueTargetCurve;
};

}  // namespace tw
