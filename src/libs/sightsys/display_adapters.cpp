// Display adapters as the kernel's DRM subsystem lists them: one card per
// adapter, its connectors as the devices attached below it.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "internal.h"

namespace sightsys {
namespace {

std::string baseName(std::string const& path) { return path.substr(path.rfind('/') + 1); }

int hexFile(std::string const& path) {
    std::string const text = readLine(path);
    char* end = nullptr;
    long const v = std::strtol(text.c_str(), &end, 16);
    return text.empty() || end == text.c_str() ? -1 : static_cast<int>(v);
}

bool isCard(std::string const& name) {
    return name.size() > 4 && name.compare(0, 4, "card") == 0 &&
           name.find_first_not_of("0123456789", 4) == std::string::npos;
}

struct AdapterList {
    std::vector<SgSysVGAEntry*> current;
    // Every record ever handed out, so that a pointer stays valid after a
    // rebuild; an unchanged adapter reuses its record, so the store only
    // grows when the hardware changes.
    std::vector<std::unique_ptr<SgSysVGAEntry>> store;
};
AdapterList& adapters() {
    static AdapterList list;
    return list;
}

bool same(SgSysVGAEntry const& e, AdapterRecord const& r) {
    return e.name == r.name && e.second == r.vendor && e.third == r.driverName && e.driverVersion == r.driverVersion &&
           e.videoMemoryBytes == r.videoMemoryBytes && e.childKeys == r.childKeys && e.locationId == r.locationId;
}

// Caller holds cacheLock().
void rebuild() {
    auto& list = adapters();
    list.current.clear();
    for (auto const& r : adapterSource()()) {
        SgSysVGAEntry* entry = nullptr;
        for (auto const& stored : list.store)
            if (same(*stored, r) &&
                std::find(list.current.begin(), list.current.end(), stored.get()) == list.current.end()) {
                entry = stored.get();
                break;
            }
        if (!entry) {
            auto e = std::make_unique<SgSysVGAEntry>();
            e->name = r.name;
            e->second = r.vendor;
            e->third = r.driverName;
            e->driverVersion = r.driverVersion;
            e->videoMemoryBytes = r.videoMemoryBytes;
            e->childKeys = r.childKeys;
            e->locationId = r.locationId;
            entry = list.store.emplace_back(std::move(e)).get();
        }
        list.current.push_back(entry);
    }
}

}  // namespace

AdapterSource& adapterSource() {
    static AdapterSource source = [] { return readAdapters("/sys", pciIdsText()); };
    return source;
}

std::vector<AdapterRecord> readAdapters(std::string const& sysRoot, std::string const& pciIds) {
    std::vector<AdapterRecord> out;
    std::string const drm = sysRoot + "/class/drm";
    auto const names = listFolder(drm);
    if (!names) return out;
    std::vector<std::string> cards;
    for (auto const& n : *names)
        if (isCard(n)) cards.push_back(n);
    // card10 after card9.
    std::sort(cards.begin(), cards.end(), [](auto const& a, auto const& b) {
        return std::strtol(a.c_str() + 4, nullptr, 10) < std::strtol(b.c_str() + 4, nullptr, 10);
    });
    for (auto const& card : cards) {
        std::string const dir = drm + "/" + card;
        std::string const device = dir + "/device";
        AdapterRecord r;
        int const vendor = hexFile(device + "/vendor");
        int const product = hexFile(device + "/device");
        r.name = idsProductName(pciIds, vendor, product);
        r.vendor = idsVendorName(pciIds, vendor);
        r.driverName = baseName(readLink(device + "/driver"));
        // Only drivers built outside the kernel carry a version of their own.
        if (!r.driverName.empty()) r.driverVersion = readLine(sysRoot + "/module/" + r.driverName + "/version");
        std::string const vram = readLine(device + "/mem_info_vram_total");
        if (!vram.empty()) r.videoMemoryBytes = std::strtoull(vram.c_str(), nullptr, 10);
        if (auto entries = listFolder(dir))
            for (auto const& n : *entries)
                if (n.rfind(card + "-", 0) == 0) r.childKeys.push_back(n);
        char resolved[PATH_MAX];
        if (::realpath(device.c_str(), resolved)) r.locationId = baseName(resolved);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

SgSysVGAEntry* SgSysEnumVGA(uint32_t index) {
    std::lock_guard<std::mutex> guard(cacheLock());
    auto& list = adapters().current;
    if (list.empty()) rebuild();
    return index < list.size() ? list[index] : nullptr;
}

SgSysVGAEntry* SgSysGetVGAOfScreen(char const* screenDeviceId) {
    if (!screenDeviceId) return nullptr;
    std::string const screen = screenDeviceId;
    std::lock_guard<std::mutex> guard(cacheLock());
    rebuild();
    for (auto* adapter : adapters().current)
        for (auto const& key : adapter->childKeys)
            if (!key.empty() && screen.find(key) != std::string::npos) return adapter;
    return nullptr;
}

}  // extern "C"
