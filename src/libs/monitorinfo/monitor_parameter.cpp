/*
 * Reads and writes the MonitorParameter element and converts floating-point values to the scaled
 * integers it stores. Lists of the wrong length keep their values in memory but are marked absent
 * on reading, and writing checks the length again because callers can fill the members directly.
 * The six colour values of hue, saturation and lightness are treated as groups: one value found
 * makes the group present, and a present group is written whole.
 */
#include "monitorinfo/monitor_parameter.h"

#include <cmath>
#include <limits>
#include <string>

namespace tw {

namespace {

// The order must match the arrays in readSix and writeSix, which pair names and values by index.
constexpr char const* kColors[] = {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};

bool validLutLength(std::vector<uint32_t> const& lut) { return lut.size() == 256 || lut.size() == 1024; }

// The value is filled before its length is checked, so a list of 2 entries stays readable in
// lut.value while present is false.
void readLut(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>>& lut) {
    lut.present = element.getChildText(name, lut.value, kListSeparator).isValid() && validLutLength(lut.value);
}

void writeLut(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>> const& lut) {
    if (lut.present && validLutLength(lut.value)) element.addChildElement(name, lut.value, kListSeparator);
}

// "RedHue", "GreenHue", ... directly under the parameter element.
void readSix(XMLElement const& element, std::string const& suffix, SixColorValues& group) {
    // Pointers let the loop store straight into the group's fields, in the order of kColors.
    int32_t* values[] = {&group.red, &group.green, &group.blue, &group.cyan, &group.magenta, &group.yellow};
    bool any = false;
    // The call stands to the left of the || on purpose: with any first, the loop would stop
    // reading after the first colour found.
    for (int i = 0; i < 6; ++i) any = element.getChildText(kColors[i] + suffix, *values[i]).isValid() || any;
    group.present = any;
}

void writeSix(XMLElement const& element, std::string const& suffix, SixColorValues const& group) {
    // A present group writes all six elements, including colours that the document did not name.
    if (!group.present) return;
    int32_t const values[] = {group.red, group.green, group.blue, group.cyan, group.magenta, group.yellow};
    for (int i = 0; i < 6; ++i) element.addChildElement(kColors[i] + suffix, values[i]);
}

// value * scale + 0.5 truncated toward zero, clamped to the 32-bit range.
int32_t scaleToInt(double value, double scale) {
    // Adding 0.5 and truncating rounds to nearest for positive values only. For a scale of
    // 1000000, 0.0000004 gives 0.9 and so 0, while -0.0000017 gives -1.7 + 0.5 = -1.2 and so -1.
    double const scaled = std::trunc(value * scale + 0.5);
    // Comparisons with NaN are false, so without this line NaN would pass both limits and reach
    // the cast, which is undefined for it.
    if (std::isnan(scaled)) return 0;
    // The limits are compared as doubles before the cast, because casting a value outside the
    // 32-bit range is undefined. Infinities end here too.
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

}  // namespace

void MonitorParameter::setEmulationMatrix(std::vector<double> const& values) {
    emulationMatrix.value.clear();
    for (double v : values) emulationMatrix.value.push_back(scaleToInt(v, 1000000.0));
    // This is set for a list of any length; toXML still writes the matrix only if it has nine
    // entries.
    emulationMatrix.present = true;
}

// Precision 0 scales by a million and 1 by a thousand million; any other precision gives an empty
// list. Otherwise the result has one entry for each input, in the same order.
std::vector<int32_t> ToScaledIntegers(std::vector<double> const& values, int precision) {
    double scale = 0;
    if (precision == 0)
        scale = 1000000.0;
    else if (precision == 1)
        scale = 1000000000.0;
    else
        return {};
    std::vector<int32_t> scaled;
    scaled.reserve(values.size());
    for (double v : values) {
        // NaN fails the range test below and would become the maximum, so it is turned into 0
        // first.
        if (std::isnan(v))
            scaled.push_back(0);
        else
            scaled.push_back(v >= 0 && v <= 1 ? scaleToInt(v, scale) : std::numeric_limits<int32_t>::max());
    }
    return scaled;
}

bool MonitorParameter::fromXML(XMLElement const& element) {
    if (!beginRead(element, "MonitorParameter")) return false;
    element.getChildText("Brightness", brightness);
    element.getChildText("Contrast", contrast);
    element.getChildText("isHDRLUT", isHDRLUT);
    readLut(element, "RedLUT", redLUT);
    readLut(element, "GreenLUT", greenLUT);
    readLut(element, "BlueLUT", blueLUT);
    element.getChildText("HLGSystemGamma", hlgSystemGamma);
    element.getChildText("HLGClipping", hlgClipping);
    element.getChildText("PQClippingLuminance", pqClippingLuminance);
    readSix(element, "Hue", hue);
    readSix(element, "Saturation", saturation);
    readSix(element, "Lightness", lightness);
    element.getChildText("RedGain", redGain);
    element.getChildText("GreenGain", greenGain);
    element.getChildText("BlueGain", blueGain);
    // The values are stored even if there are not nine of them; then only present is false.
    emulationMatrix.present = element.getChildText("EmulationMatrix", emulationMatrix.value, kListSeparator).isValid() &&
                              emulationMatrix.value.size() == 9;
    element.getChildText("Limited109Setting", limited109Setting);
    return true;
}

XMLElement MonitorParameter::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "MonitorParameter");
    element.addChildElement("Brightness", brightness);
    element.addChildElement("Contrast", contrast);
    element.addChildElement("isHDRLUT", isHDRLUT);
    writeLut(element, "RedLUT", redLUT);
    writeLut(element, "GreenLUT", greenLUT);
    writeLut(element, "BlueLUT", blueLUT);
    element.addChildElement("HLGSystemGamma", hlgSystemGamma);
    element.addChildElement("HLGClipping", hlgClipping);
    element.addChildElement("PQClippingLuminance", pqClippingLuminance);
    writeSix(element, "Hue", hue);
    writeSix(element, "Saturation", saturation);
    writeSix(element, "Lightness", lightness);
    element.addChildElement("RedGain", redGain);
    element.addChildElement("GreenGain", greenGain);
    element.addChildElement("BlueGain", blueGain);
    if (emulationMatrix.present && emulationMatrix.value.size() == 9)
        element.addChildElement("EmulationMatrix", emulationMatrix.value, kListSeparator);
    element.addChildElement("Limited109Setting", limited109Setting);
    return element;
}

}  // namespace tw
