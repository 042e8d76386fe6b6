// The flat interface of libLightTableCtl over the process-wide device list.
#include <algorithm>
#include <cmath>

#include "ftd2xx_binding.h"
#include "light_table_device.h"
#include "lighttable/lighttable.h"
#include "lighttable_logger.h"

using lighttable::LightTableDeviceList;
using lighttable::LightTableLogger;
namespace sig = lighttable::sig;

namespace {

LightTableDeviceList& devices() { return LightTableDeviceList::Instance(); }

LightTableError changeBrightness(int32_t delta) {
    auto device = devices().currentDevice();
    if (!device) return LightTableNoDevice;
    int32_t level = 0;
    if (LightTableError const e = device->getBrightness(level); e != LightTableOK) return e;
    return device->setBrightness(level + delta);
}

}  // namespace

extern "C" {

uint32_t LightTableGetVersion(void) { return 0x01020100u; }

LightTableError LightTableGetNumDevice(int32_t* count) {
    if (!count) return LightTableFailed;
    if (LightTableError const e = devices().refresh(); e != LightTableOK) return e;
    auto const n = static_cast<int32_t>(devices().ports().size());
    LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kGetNumDevice,
                                       "Detected device num: " + std::to_string(n));
    *count = n;
    return LightTableOK;
}

LightTableError LightTableSetDevice(int32_t index) { return devices().open(index); }

LightTableError LightTableSetDeviceByProduct(LightTableProductName product, int32_t position) {
    int32_t counted = 0, index = 0;
    for (auto const& port : devices().ports()) {
        if (port->product() == product) {
            if (counted == position) return devices().open(index);
            ++counted;
        }
        ++index;
    }
    return LightTableNoDevice;
}

LightTableError LightTableReleaseDevice(void) {
    devices().clear();
    LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kReleaseDevice,
                                       "LightTableDevice release function has been called.");
    return LightTableOK;
}

LightTableError LightTableGetBrightness(double* brightness) {
    if (!brightness) return LightTableFailed;
    auto device = devices().currentDevice();
    if (!device) return LightTableNoDevice;
    int32_t level = 0;
    if (LightTableError const e = device->getBrightness(level); e != LightTableOK) return e;
    *brightness = level / 100.0;
    return LightTableOK;
}

LightTableError LightTableSetBrightness(double brightness) {
    auto device = devices().currentDevice();
    if (!device) return LightTableNoDevice;
    // Out-of-range values are clamped before the conversion, which would
    // otherwise be undefined; the box clamps to 0..100 in any case.
    double const scaled = std::clamp(brightness * 100 + 0.5, -1e9, 1e9);
    return device->setBrightness(std::isnan(scaled) ? 0 : static_cast<int32_t>(std::trunc(scaled)));
}

LightTableError LightTableUpBrightness(int32_t step) { return changeBrightness(step); }
LightTableError LightTableDownBrightness(int32_t step) { return changeBrightness(-step); }

LightTableProductName LightTableGetProductName(void) {
    auto device = devices().currentDevice();
    if (!device) {
        LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kGetProductName, "No device has been detected.");
        return LightTableProductNone;
    }
    LightTableProductName const product = device->product();
    LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kGetProductName,
                                       "Product Name: " + std::to_string(product));
    return product;
}

char* LightTableGetSerialNumber(void) {
    auto device = devices().currentDevice();
    if (!device) {
        LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kGetSerialNumber, "No device has been detected.");
        return nullptr;
    }
    LightTableLogger::Instance().write(INKPRINT_LEVEL_DEBUG, sig::kGetSerialNumber,
                                       "Serial Number: " + device->serialNumber);
    return device->serialNumber.data();
}

int32_t LightTableGetDeviceIndex(void) { return devices().currentIndex(); }

int32_t LightTableGetDeviceIndexInEachProduct(void) {
    auto device = devices().currentDevice();
    int32_t const current = devices().currentIndex();
    if (!device || current < 0) return -1;
    int32_t counted = 0, index = 0;
    for (auto const& port : devices().ports()) {
        if (port->product() == device->product()) {
            if (index == current) return counted;
            ++counted;
        } else if (index == current) {
            return counted;
        }
        ++index;
    }
    return -1;
}

void LightTableSetLibraryPath(char const* folder) { lighttable::Libftd2xx::setLibraryPath(folder ? folder : ""); }

}  // extern "C"
