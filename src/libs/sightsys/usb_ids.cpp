// Readers of device identifiers: the hardware-id texts that name USB and PCI
// devices ("USB\VID_046D&PID_C52B&REV_1211") and the usb.ids / pci.ids
// databases that give their vendors and products readable names.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

bool hexAt(std::string const& line, size_t at, int& value) {
    if (line.size() < at + 6 || line.compare(at + 4, 2, "  ") != 0) return false;
    for (size_t i = at; i < at + 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
    value = static_cast<int>(std::strtol(line.substr(at, 4).c_str(), nullptr, 16));
    return true;
}

// The vendor line's name and, when product >= 0, the name of that product
// line within the vendor's block.
std::string idsLookup(std::string const& text, int vendor, int product) {
    std::istringstream lines(text);
    std::string line;
    bool inVendor = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        int id = -1;
        if (line[0] != '\t') {
            if (inVendor) return {};  // the vendor's block ended without the product
            if (hexAt(line, 0, id) && id == vendor) {
                if (product < 0) return line.substr(6);
                inVendor = true;
            }
        } else if (inVendor && line.size() > 1 && line[1] != '\t' && hexAt(line, 1, id) && id == product) {
            return line.substr(7);
        }
    }
    return {};
}

}  // namespace

int parseIdAfterKey(std::string const& text, std::string const& key) {
    auto const at = text.find(key);
    if (at == std::string::npos) return -1;
    // Read as stoi with base 16 reads: blanks, a sign and a 0x may lead.
    std::string const digits = text.substr(at + key.size(), 4);
    char* end = nullptr;
    long const value = std::strtol(digits.c_str(), &end, 16);
    if (end == digits.c_str()) return -1;
    return static_cast<int>(value);
}

UsbIds parseUsbIds(std::string const& hardwareId) {
    auto const either = [&](char const* withUnderscore, char const* bare) {
        int const v = parseIdAfterKey(hardwareId, withUnderscore);
        return v != -1 ? v : parseIdAfterKey(hardwareId, bare);
    };
    return {either("VID_", "VID"), either("PID_", "PID"), either("REV_", "REV")};
}

std::pair<int, int> parsePciIds(std::string const& hardwareId) {
    unsigned vendor = 0, device = 0;
    int const n = std::sscanf(hardwareId.c_str(), "PCI\\VEN_%x&DEV_%x", &vendor, &device);
    return {n >= 1 ? static_cast<int>(vendor) : -1, n >= 2 ? static_cast<int>(device) : -1};
}

std::string idsProductName(std::string const& idsText, int vendor, int product) {
    if (vendor < 0 || product < 0) return {};
    return idsLookup(idsText, vendor, product);
}

std::string idsVendorName(std::string const& idsText, int vendor) {
    if (vendor < 0) return {};
    return idsLookup(idsText, vendor, -1);
}

std::string usbIdsText() {
    for (char const* p : {"/usr/share/hwdata/usb.ids", "/usr/share/misc/usb.ids", "/var/lib/usbutils/usb.ids",
                          "/usr/share/usb.ids"})
        if (auto t = readFile(p)) return *t;
    return {};
}

std::string pciIdsText() {
    for (char const* p : {"/usr/share/hwdata/pci.ids", "/usr/share/misc/pci.ids", "/usr/share/pci.ids"})
        if (auto t = readFile(p)) return *t;
    return {};
}

}  // namespace sightsys
