// Printers as the CUPS client library lists them. The library is opened at run
// time, so a system without CUPS builds and answers an empty list.
#include <dlfcn.h>

#include "internal.h"

namespace sightsys {
namespace {

// The client library's stable destination records.
struct CupsOption {
    char* name;
    char* value;
};
struct CupsDest {
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    CupsOption* options;
};

struct Cups {
    int (*getDests)(CupsDest**) = nullptr;
    void (*freeDests)(int, CupsDest*) = nullptr;
    char const* (*getOption)(char const*, int, CupsOption*) = nullptr;
};

// Opened once and kept: unloading a library that may hold threads or
// callbacks is not safe.
Cups const* cups() {
    static Cups const* loaded = []() -> Cups const* {
        void* h = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!h) return nullptr;
        static Cups c;
        c.getDests = reinterpret_cast<decltype(c.getDests)>(::dlsym(h, "cupsGetDests"));
        c.freeDests = reinterpret_cast<decltype(c.freeDests)>(::dlsym(h, "cupsFreeDests"));
        c.getOption = reinterpret_cast<decltype(c.getOption)>(::dlsym(h, "cupsGetOption"));
        if (!c.getDests || !c.freeDests || !c.getOption) return nullptr;
        return &c;
    }();
    return loaded;
}

std::vector<PrinterRecord> systemPrinters() {
    std::vector<PrinterRecord> records;
    Cups const* c = cups();
    if (!c) return records;
    CupsDest* dests = nullptr;
    int const n = c->getDests(&dests);
    for (int i = 0; i < n && dests; ++i) {
        CupsDest const& d = dests[i];
        PrinterRecord r;
        r.name = d.name ? d.name : "";
        r.instance = d.instance ? d.instance : "";
        r.isDefault = d.isDefault != 0;
        if (char const* model = c->getOption("printer-make-and-model", d.numOptions, d.options)) r.makeAndModel = model;
        records.push_back(std::move(r));
    }
    if (dests) c->freeDests(n, dests);
    return records;
}

}  // namespace

SgSysSnapshot* printerSnapshotFrom(std::vector<PrinterRecord> const& records) {
    auto* snapshot = new SgSysPrinterSnapshot;
    for (auto const& r : records) {
        if (r.name.empty()) continue;
        auto* e = snapshot->add();
        // An instance is a saved set of options on a printer; lp names it so.
        e->name = r.instance.empty() ? r.name : r.name + "/" + r.instance;
        // The make-and-model text names the driver the queue prints through.
        e->second = r.makeAndModel;
        // CUPS does not tell a driver version: e->third stays empty.
        e->flag = r.isDefault;
    }
    return snapshot;
}

}  // namespace sightsys

extern "C" SgSysSnapshot* SgSysCreatePrinterSnapshot(void) {
    return sightsys::printerSnapshotFrom(sightsys::systemPrinters());
}
