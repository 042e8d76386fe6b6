// USB devices as the kernel describes them in sysfs: no device is opened, so
// no permission is needed, and the product strings are the ones the kernel
// read when the device arrived.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "internal.h"

namespace sightsys {
namespace {

// The number in a sysfs file, or -1 when the text is empty or starts with no hex digit. Base 16
// accepts a leading 0x, so "046d" of a USB device and "0x8086" of a PCI device both read
// correctly.
int hexFile(std::string const& path) {
    std::string const text = readLine(path);
    if (text.empty()) return -1;
    char* end = nullptr;
    long const v = std::strtol(text.c_str(), &end, 16);
    return end == text.c_str() ? -1 : static_cast<int>(v);
}

// The links are resolved before the last part is cut off. The entries under bus/usb/devices are
// links, and cutting the unresolved path would give that folder instead of the controller the root
// hub hangs from. Empty when the path cannot be resolved.
std::string parentDirectory(std::string const& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return {};
    std::string p = resolved;
    return p.substr(0, p.rfind('/'));
}

// "usb3" -> 3; "3-1.4" -> the ports {1, 4}.
struct Node {
    std::string name;
    // The port numbers on the way from the root hub to the device, so their count is the device's
    // depth.
    std::vector<int> ports;
};

// Splits a sysfs name into its bus and port path. A root hub returns true with no ports, which is
// how the caller tells it from other devices; after false, bus and ports may hold partial values.
bool parseDeviceName(std::string const& name, int& bus, std::vector<int>& ports) {
    ports.clear();
    if (name.rfind("usb", 0) == 0) {
        char* end = nullptr;
        bus = static_cast<int>(std::strtol(name.c_str() + 3, &end, 10));
        return end != name.c_str() + 3 && *end == '\0';
    }
    if (name.find(':') != std::string::npos) return false;  // an interface, not a device
    char const* p = name.c_str();
    char* end = nullptr;
    bus = static_cast<int>(std::strtol(p, &end, 10));
    if (end == p || *end != '-') return false;
    // The first separator must be '-' and the later ones '.': "3-1.4" adds 1, then 4, and ends at
    // the terminator. "3-1-2" stops at the second '-' and fails the check after the loop.
    for (char sep = '-'; *end == sep; sep = '.') {
        p = end + 1;
        int const port = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p) return false;
        ports.push_back(port);
    }
    return *end == '\0' && !ports.empty();
}

// Appends devices to one snapshot, in the order they are visited. It keeps references to the
// database text and the snapshot, so both must outlive it.
class Walker {
public:
    Walker(std::string devices, std::string const& usbIds, SgSysUSBSnapshot& out)
        : devices_(std::move(devices)), usbIds_(usbIds), out_(out) {}

    void device(std::string const& name, bool descriptionFirst) {
        std::string const dir = devices_ + "/" + name;
        auto* e = out_.add();
        e->number = hexFile(dir + "/idVendor");
        e->productId = hexFile(dir + "/idProduct");
        e->bcdDevice = hexFile(dir + "/bcdDevice");
        std::string const product = readLine(dir + "/product");
        std::string const description = idsProductName(usbIds_, e->number, e->productId);
        // A root hub's product string names its controller, so root hubs prefer the database's
        // description; other devices prefer their own string. Whichever is preferred, the other
        // fills in when it is empty.
        e->name = descriptionFirst ? (description.empty() ? product : description)
                                   : (product.empty() ? description : product);
    }

    // The devices below a hub, port by port, each hub followed by its own.
    void below(std::vector<Node> const& all, int bus, std::vector<int> const& hubPorts) {
        // A child has the hub's ports and one more: below {1}, {1, 4} matches, but {2} and {1, 4,
        // 2} do not. The pointers refer into the caller's list, which must stay unchanged during
        // the walk.
        std::vector<Node const*> children;
        for (auto const& n : all)
            if (n.ports.size() == hubPorts.size() + 1 &&
                std::equal(hubPorts.begin(), hubPorts.end(), n.ports.begin()))
                children.push_back(&n);
        // Ports are compared as numbers, so 1-1.4 comes before 1-1.10; sorted as text they would
        // change places.
        std::sort(children.begin(), children.end(),
                  [](Node const* a, Node const* b) { return a->ports.back() < b->ports.back(); });
        for (auto const* c : children) {
            device(c->name, false);
            below(all, bus, c->ports);
        }
    }

private:
    std::string devices_;
    std::string const& usbIds_;
    SgSysUSBSnapshot& out_;
};

}  // namespace

// Lists the buses in rising number, each as its controller, its root hub and then the devices
// below. The result is null when the folder cannot be listed or has no root hub; otherwise the
// caller releases it with SgSysReleaseSnapshot.
SgSysSnapshot* usbSnapshotFromSysfs(std::string const& sysRoot, std::string const& usbIds,
                                    std::string const& pciIds) {
    std::string const devices = sysRoot + "/bus/usb/devices";
    auto const names = listFolder(devices);
    if (!names) return nullptr;
    std::map<int, std::vector<Node>> buses;  // bus -> its devices
    std::vector<int> rootHubs;
    for (auto const& n : *names) {
        int bus = 0;
        std::vector<int> ports;
        if (!parseDeviceName(n, bus, ports)) continue;
        if (ports.empty()) rootHubs.push_back(bus);
        else buses[bus].push_back({n, ports});
    }
    if (rootHubs.empty()) return nullptr;
    std::sort(rootHubs.begin(), rootHubs.end());

    auto* snapshot = new SgSysUSBSnapshot;
    Walker walker(devices, usbIds, *snapshot);
    for (int bus : rootHubs) {
        std::string const hub = devices + "/usb" + std::to_string(bus);
        // The controller is the root hub's parent device; only a PCI one has
        // vendor and device ids.
        std::string const controller = parentDirectory(hub);
        auto* c = snapshot->add();
        c->number = hexFile(controller + "/vendor");
        // Without a vendor the device file is not read. Both ids are then -1, the database lookup
        // gives an empty name, and the root hub's string is used.
        c->productId = c->number == -1 ? -1 : hexFile(controller + "/device");
        std::string const description = idsProductName(pciIds, c->number, c->productId);
        // The kernel names the controller in its root hub's product string.
        c->name = description.empty() ? readLine(hub + "/product") : description;
        walker.device("usb" + std::to_string(bus), true);
        // An empty port path stands for the root hub, so the walk starts with the devices that
        // have one port. A bus with nothing attached gets an empty list here.
        walker.below(buses[bus], bus, {});
    }
    return snapshot;
}

}  // namespace sightsys

extern "C" SgSysSnapshot* SgSysCreateUSBDeviceSnapshot(void) {
    return sightsys::usbSnapshotFromSysfs("/sys", sightsys::usbIdsText(), sightsys::pciIdsText());
}
