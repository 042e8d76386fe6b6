// The simulated PDF viewer behind its automation objects, the uninstall
// entries of the two registry views and the product versions of files.
#include "deskapps/deskapps.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "deskapps_display.h"
#include "pocketjson/parser.h"
#include "pocketjson/serializer.h"
#include "pocketjson/value.h"

using pocketjson::Value;

namespace {

// Selects which members perform() offers and which DeskObject fields count. App, AVDoc and Rect
// can be created by name; PDDoc, PageView and Page come only from members of other objects.
enum class Kind { App, AVDoc, PDDoc, PageView, Page, Rect };

// These names appear in the call log and form the keys of injected faults, so changing one changes
// what tests must match.
char const* className(Kind kind) {
    switch (kind) {
        case Kind::App: return "AcroExch.App";
        case Kind::AVDoc: return "AcroExch.AVDoc";
        case Kind::PDDoc: return "AcroExch.PDDoc";
        case Kind::PageView: return "AcroExch.AVPageView";
        case Kind::Page: return "AcroExch.PDPage";
        case Kind::Rect: return "AcroExch.Rect";
    }
    return "";
}

using Frame = std::array<int, 4>;

// One open document. Objects refer to it by id, not by pointer or position, because the vector
// that holds it moves its elements.
struct Window {
    int id = 0;
    std::string path;
    std::string name;
    int pages = 1;
    // Counts from zero, as do the keys of crops.
    int page = 0;
    bool zoomFit = false;
    bool maximized = false;
    Frame frame{0, 0, 0, 0};
    std::map<int, Frame> crops;
};

struct Viewer {
    bool running = false;
    bool shown = false;
    bool maximized = false;
    Frame frame{0, 0, 0, 0};
    std::vector<Window> windows;
    // Starts at 1, so that 0 in DeskObject::window can mean that no document is bound. Closing a
    // window does not free its number.
    int nextId = 1;
    // The id of the front window. When that window closes, no other one takes its place until a
    // document is opened or brought to the front.
    int front = 0;
};

// An entry with openable false is still listed by desk_reg_enum_key, but opening it is denied.
struct Entry {
    std::string key;
    bool openable = true;
    Value values;
};

// The configured surroundings, which calls only read; what calls change is kept in Viewer.
struct World {
    bool registered = true;
    std::vector<Entry> uninstall64;
    std::vector<Entry> uninstall32;
    std::map<std::string, std::string> productVersions;
};

// A prepared answer for a named call. result is used only if code is DESK_OK, and count is how
// many calls it still covers.
struct Fault {
    std::int32_t code = 0;
    std::int32_t result = 0;
    std::int32_t count = 0;
};

struct State {
    // Recursive because desk_invoke may clear an object result while it holds the lock, and
    // desk_release then locks again.
    std::recursive_mutex lock;
    bool loaded = false;
    World world;
    Viewer viewer;
    std::string log;
    std::map<std::string, Fault> faults;
};

State& state() {
    static State* s = new State;  // outlives every static user
    return *s;
}

}  // namespace

// A counted handle that does not own its window. Once the window is closed the handle stays valid,
// but members that need the window answer DESK_E_GONE.
struct DeskObject {
    Kind kind;
    int refs = 1;
    int window = 0;  // AVDoc, PDDoc, PageView, Page
    int page = 0;    // Page
    Frame rect{0, 0, 0, 0};
};

// Level 0 uses entries and level 1 uses entry. Both are copies, so an open key keeps its contents
// when another world is loaded.
struct DeskKey {
    int view = 64;
    int level = 0;  // 0 the uninstall key, 1 an entry
    std::vector<Entry> entries;
    Entry entry;
};

namespace {

// Returns false in every case, so a parser can report and leave in one statement. The message is
// cut to fit, and a null buffer drops it.
bool fail(char* error, size_t size, std::string const& text) {
    if (error && size) std::snprintf(error, size, "%s", text.c_str());
    return false;
}

// Appends to out and stops at the first bad element. Earlier elements remain in out, so callers
// discard the whole world on failure. A null list counts as empty.
bool readEntries(Value const& list, std::vector<Entry>& out, std::string const& where, char* error, size_t size) {
    if (list.isNull()) return true;
    if (!list.isArray()) return fail(error, size, where + ": must be an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
        Value const& e = list[i];
        std::string const at = where + "[" + std::to_string(i) + "]";
        // The position goes into the message, for example "desktopApps.uninstall.64[2].key: must
        // be a text".
        if (!e.isObject() || !e["key"].isString()) return fail(error, size, at + ".key: must be a text");
        // Unknown members are refused so that a misspelt one is reported instead of silently
        // taking its default.
        for (auto const& [name, v] : e.object()) {
            if (name != "key" && name != "values" && name != "openable")
                return fail(error, size, at + ": unknown member \"" + name + "\"");
        }
        Entry entry;
        entry.key = e["key"].toString();
        entry.openable = e["openable"].isNull() ? true : e["openable"].toBool(true);
        entry.values = e["values"];
        if (!entry.values.isNull() && !entry.values.isObject()) return fail(error, size, at + ".values: must be an object");
        out.push_back(entry);
    }
    return true;
}

bool parseWorld(Value const& root, World& world, char* error, size_t size) {
    // Starts from the defaults, so a null root succeeds with a registered viewer and no uninstall
    // entries.
    world = World{};
    if (root.isNull()) return true;
    if (!root.isObject()) return fail(error, size, "desktopApps: must be an object");
    for (auto const& [name, v] : root.object()) {
        // imageEditor is accepted as a name, but its contents are not read here.
        if (name != "pdfViewer" && name != "uninstall" && name != "productVersions" && name != "imageEditor")
            return fail(error, size, "desktopApps: unknown member \"" + name + "\"");
    }
    Value const& viewer = root["pdfViewer"];
    if (viewer.isObject() && viewer.hasKey("registered")) world.registered = viewer["registered"].toBool(true);
    Value const& uninstall = root["uninstall"];
    if (!readEntries(uninstall["64"], world.uninstall64, "desktopApps.uninstall.64", error, size)) return false;
    if (!readEntries(uninstall["32"], world.uninstall32, "desktopApps.uninstall.32", error, size)) return false;
    for (auto const& [name, v] : root["productVersions"].object()) {
        if (!v.isString()) return fail(error, size, "desktopApps.productVersions." + name + ": must be a text");
        world.productVersions[name] = v.toString();
    }
    return true;
}

void loadFromFile(State& s) {
    s.world = World{};
    s.viewer = Viewer{};
    s.log.clear();
    s.faults.clear();
    // Set before the file is tried, so a missing or bad file is not read again on each later call.
    s.loaded = true;
    char const* file = std::getenv("TINTWISE_DEVICE_WORLD");
    if (!file || !*file) return;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Value root = pocketjson::parse(text, pocketjson::ParseOption());
    char error[256] = {};
    if (!parseWorld(root["desktopApps"], s.world, error, sizeof error)) {
        std::fprintf(stderr, "deskapps: %s: %s\n", file, error);
        // Drops what was parsed before the error, so that no half-filled world is used.
        s.world = World{};
    }
}

// Loads the world on first use. desk_load_text and desk_reset call state() instead, because they
// replace the world anyway.
State& ready() {
    State& s = state();
    if (!s.loaded) loadFromFile(s);
    return s;
}

// A fault injected for the name, used up by one call.
bool takeFault(State& s, std::string const& what, Fault& out) {
    auto it = s.faults.find(what);
    if (it == s.faults.end() || it->second.count <= 0) return false;
    // Copied out first, because the erase below destroys the stored fault. With a count of 2, the
    // second call erases it and the third runs normally.
    out = it->second;
    if (--it->second.count <= 0) s.faults.erase(it);
    return true;
}

// The pointer goes into the window vector, so it is good only until a window is added or removed.
Window* findWindow(State& s, int id) {
    for (auto& w : s.viewer.windows)
        if (w.id == id) return &w;
    return nullptr;
}

std::string hex(std::int32_t code) {
    char text[16];
    // The cast shows negative codes by their bits: -2147024891 becomes 0x80070005.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

// Gives log text with a type prefix, so a 4-byte 5 reads "i:5" and a 2-byte 5 reads "s:5". A
// rectangle shows its four numbers, other objects only their class.
std::string describe(DeskVariant const& v) {
    switch (v.type) {
        case DESK_VT_I4: return "i:" + std::to_string(v.i4);
        case DESK_VT_I2: return "s:" + std::to_string(v.i2);
        case DESK_VT_BOOL: return "b:" + std::to_string(v.i4);
        case DESK_VT_BSTR: return v.text ? "t:" + std::string(v.text) : std::string("null");
        case DESK_VT_NULL:
        case DESK_VT_EMPTY: return "null";
        case DESK_VT_DISPATCH:
            if (!v.object) return "obj:null";
            if (v.object->kind == Kind::Rect) {
                Frame const& r = v.object->rect;
                return "rect(" + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) +
                       "," + std::to_string(r[3]) + ")";
            }
            return std::string("obj:") + className(v.object->kind);
    }
    return "?";
}

// Accepts the two integer widths and booleans. Text is not converted, and out is left alone when
// the answer is false.
bool integer(DeskVariant const& v, std::int32_t& out) {
    if (v.type == DESK_VT_I4 || v.type == DESK_VT_BOOL) {
        out = v.i4;
        return true;
    }
    if (v.type == DESK_VT_I2) {
        out = v.i2;
        return true;
    }
    return false;
}

DeskVariant integerResult(std::int32_t n) {
    DeskVariant v{};
    v.type = DESK_VT_I4;
    v.i4 = n;
    return v;
}

DeskVariant objectResult(Kind kind, int window, int page = 0) {
    DeskVariant v{};
    v.type = DESK_VT_DISPATCH;
    // The new object starts with one reference, which belongs to whoever receives the variant.
    v.object = new DeskObject{kind, 1, window, page, {0, 0, 0, 0}};
    return v;
}

DeskVariant textResult(std::string const& text) {
    DeskVariant v{};
    v.type = DESK_VT_BSTR;
    // Allocated with malloc because desk_variant_clear releases text with free.
    v.text = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(v.text, text.c_str(), text.size() + 1);
    return v;
}

std::string baseName(std::string const& path) {
    // Accepts both kinds of slash, so "C:\docs\a.pdf" and "/docs/a.pdf" both give "a.pdf". A path
    // that ends in a slash gives an empty name.
    std::size_t const slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pages of a PDF file: its "/Type /Page" objects (not "/Pages"); at least 1.
bool readPdf(std::string const& path, int& pages) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only there, so this tests that the file starts
    // with the marker.
    if (text.rfind("%PDF-", 0) != 0) return false;
    pages = 0;
    // A plain byte scan: page objects inside compressed streams are not seen and add nothing to
    // the count.
    for (std::size_t at = text.find("/Type"); at != std::string::npos; at = text.find("/Type", at + 5)) {
        std::size_t p = at + 5;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\r' || text[p] == '\n')) ++p;
        // "/Type /Page" counts and "/Type /Pages" does not. The length test comes first so that
        // the end of the file is not read past.
        if (text.compare(p, 5, "/Page") == 0 && (p + 5 >= text.size() || text[p + 5] != 's')) ++pages;
    }
    if (pages < 1) pages = 1;
    return true;
}

bool rectArg(DeskVariant const& v, Frame& out) {
    if (v.type != DESK_VT_DISPATCH || !v.object || v.object->kind != Kind::Rect) return false;
    out = v.object->rect;
    return true;
}

// One member of the viewer's objects; the lock is held.
std::int32_t perform(State& s, DeskObject& o, std::int32_t id, std::vector<DeskVariant> const& a, DeskVariant& r) {
    // Each member checks the argument count before it looks at a[0], which would not exist in an
    // empty call.
    auto count = [&](std::size_t n) { return a.size() == n; };
    Viewer& viewer = s.viewer;
    std::int32_t n = 0;
    Frame rect{};
    // The same id means different members on different kinds. A return code other than DESK_OK
    // means the call itself failed; a refused action answers DESK_OK with result 0, and a
    // successful one gives -1.
    switch (o.kind) {
        case Kind::App:
            switch (id) {
                case 1:  // exit
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    viewer.running = viewer.shown = false;
                    // Objects still held for these windows are not released here; their next use
                    // answers DESK_E_GONE.
                    viewer.windows.clear();
                    r = integerResult(-1);
                    return DESK_OK;
                case 2:  // hide
                case 3:  // show
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    viewer.shown = id == 3;
                    r = integerResult(-1);
                    return DESK_OK;
                case 4:  // close every document
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    viewer.windows.clear();
                    r = integerResult(-1);
                    return DESK_OK;
                case 13:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    r = integerResult(static_cast<std::int32_t>(viewer.windows.size()));
                    return DESK_OK;
                case 14:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!integer(a[0], n)) return DESK_E_TYPEMISMATCH;
                    // An index outside the list is no error: the call succeeds with a null object,
                    // so callers must test the object.
                    if (n < 0 || n >= static_cast<std::int32_t>(viewer.windows.size())) {
                        r.type = DESK_VT_DISPATCH;
                        r.object = nullptr;
                        return DESK_OK;
                    }
                    // Each request makes another handle on the same window, to be released on its
                    // own.
                    r = objectResult(Kind::AVDoc, viewer.windows[static_cast<std::size_t>(n)].id);
                    return DESK_OK;
                case 21:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!integer(a[0], n)) return DESK_E_TYPEMISMATCH;
                    viewer.maximized = n != 0;
                    r = integerResult(-1);
                    return DESK_OK;
                case 22:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!rectArg(a[0], rect)) return DESK_E_TYPEMISMATCH;
                    viewer.frame = rect;
                    r = integerResult(-1);
                    return DESK_OK;
            }
            return DESK_E_MEMBERNOTFOUND;
        case Kind::AVDoc: {
            // Opening is handled before the window lookup, because a newly created AVDoc has
            // window 0 and would otherwise answer DESK_E_GONE.
            if (id == 1) {
                // Two arguments are required, but only the path is looked at.
                if (!count(2)) return DESK_E_BADPARAMCOUNT;
                if (a[0].type != DESK_VT_BSTR || !a[0].text) return DESK_E_TYPEMISMATCH;
                std::string const path = a[0].text;
                int pages = 1;
                if (!readPdf(path, pages)) {
                    // A file that cannot be read or is not a PDF leaves the object bound to
                    // whatever it had before.
                    r = integerResult(0);
                    return DESK_OK;
                }
                viewer.running = true;
                for (auto const& w : viewer.windows) {
                    // The same path text reuses its window, so opening a file twice leaves one
                    // window, with its page position and first page count kept.
                    if (w.path == path) {
                        o.window = w.id;
                        viewer.front = w.id;
                        r = integerResult(-1);
                        return DESK_OK;
                    }
                }
                Window w;
                w.id = viewer.nextId++;
                w.path = path;
                w.name = baseName(path);
                w.pages = pages;
                viewer.windows.push_back(w);
                o.window = w.id;
                viewer.front = w.id;
                r = integerResult(-1);
                return DESK_OK;
            }
            Window* w = findWindow(s, o.window);
            if (!w) return DESK_E_GONE;
            switch (id) {
                case 2:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    r = objectResult(Kind::PDDoc, w->id);
                    return DESK_OK;
                case 3:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    r = objectResult(Kind::PageView, w->id);
                    return DESK_OK;
                case 6: {
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    // The id is copied because w points into the vector that the erase rearranges.
                    int const gone = w->id;
                    // Later windows move down one place, so the indexes App member 14 accepts
                    // change after each close.
                    std::erase_if(viewer.windows, [gone](Window const& x) { return x.id == gone; });
                    r = integerResult(-1);
                    return DESK_OK;
                }
                case 10:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    viewer.front = w->id;
                    r = integerResult(-1);
                    return DESK_OK;
                case 12:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!integer(a[0], n)) return DESK_E_TYPEMISMATCH;
                    w->maximized = n != 0;
                    r = integerResult(-1);
                    return DESK_OK;
                case 17:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!rectArg(a[0], rect)) return DESK_E_TYPEMISMATCH;
                    w->frame = rect;
                    r = integerResult(-1);
                    return DESK_OK;
            }
            return DESK_E_MEMBERNOTFOUND;
        }
        case Kind::PDDoc: {
            Window* w = findWindow(s, o.window);
            if (!w) return DESK_E_GONE;
            if (id != 19) return DESK_E_MEMBERNOTFOUND;
            if (!count(0)) return DESK_E_BADPARAMCOUNT;
            r = textResult(w->name);
            return DESK_OK;
        }
        case Kind::PageView: {
            Window* w = findWindow(s, o.window);
            if (!w) return DESK_E_GONE;
            switch (id) {
                case 1:
                    if (!count(1)) return DESK_E_BADPARAMCOUNT;
                    if (!integer(a[0], n)) return DESK_E_TYPEMISMATCH;
                    // With three pages, 0 to 2 are accepted; 3 gives result 0 and the current page
                    // stays.
                    if (n < 0 || n >= w->pages) {
                        r = integerResult(0);
                        return DESK_OK;
                    }
                    w->page = n;
                    r = integerResult(-1);
                    return DESK_OK;
                case 2: {
                    if (!count(2)) return DESK_E_BADPARAMCOUNT;
                    std::int32_t type = 0, scale = 0;
                    if (!integer(a[0], type) || !integer(a[1], scale)) return DESK_E_TYPEMISMATCH;
                    // Only type 1 turns fitting on, and other types turn it off. The scale must be
                    // an integer but is not kept.
                    w->zoomFit = type == 1;
                    r = integerResult(-1);
                    return DESK_OK;
                }
                case 9:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    // The Page object remembers the page shown now; moving the view later does not
                    // change which page it crops.
                    r = objectResult(Kind::Page, w->id, w->page);
                    return DESK_OK;
                case 13:
                    if (!count(0)) return DESK_E_BADPARAMCOUNT;
                    r = integerResult(w->page);
                    return DESK_OK;
            }
            return DESK_E_MEMBERNOTFOUND;
        }
        case Kind::Page: {
            Window* w = findWindow(s, o.window);
            if (!w) return DESK_E_GONE;
            if (id != 17) return DESK_E_MEMBERNOTFOUND;
            if (!count(1)) return DESK_E_BADPARAMCOUNT;
            if (!rectArg(a[0], rect)) return DESK_E_TYPEMISMATCH;
            // Stored under the object's own page, which may differ from the one in view. A second
            // crop of that page replaces the first.
            w->crops[o.page] = rect;
            // Runs while the state lock is held, so other threads' calls that need the lock wait
            // for it.
            deskapps::showCroppedCell(w->path, w->frame, rect);
            r = integerResult(-1);
            return DESK_OK;
        }
        case Kind::Rect:
            // A rectangle has no methods; its four numbers are set through the property branch of
            // desk_invoke.
            return DESK_E_MEMBERNOTFOUND;
    }
    return DESK_E_MEMBERNOTFOUND;
}

Value frameJson(Frame const& f) {
    Value v(pocketjson::Type::Array);
    for (int x : f) v.push_back(Value(x));
    return v;
}

// Returns the size the full text needs, terminator included, whatever was copied. "abcdef" with
// size 4 gives "abc" and answers 7; a null buffer or size 0 only asks for the size.
size_t copyOut(std::string const& text, char* out, size_t size) {
    if (out && size) {
        std::size_t const n = std::min(size - 1, text.size());
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return text.size() + 1;
}

bool equalsNoCase(std::string const& a, char const* b) {
    std::size_t const n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        // Folds only the letters A to Z, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

extern "C" {

int32_t desk_create_object(char const* progId, DeskObject** object) {
    if (!object) return DESK_E_INVALIDARG;
    *object = nullptr;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::string const id = progId ? progId : "";
    Kind kind;
    if (id == "AcroExch.App") kind = Kind::App;
    else if (id == "AcroExch.AVDoc") kind = Kind::AVDoc;
    else if (id == "AcroExch.Rect") kind = Kind::Rect;
    else kind = Kind::PDDoc;  // not creatable
    std::int32_t code = DESK_OK;
    Fault fault;
    // The fault key here is the bare program id, and a fault takes precedence over the
    // registration check.
    if (takeFault(s, id, fault)) code = fault.code;
    else if (!s.world.registered || kind == Kind::PDDoc) code = DESK_E_CLASSNOTREG;
    // Logged before the early return, so refused creations appear too.
    s.log += "create " + id + " = " + hex(code) + "\n";
    if (code != DESK_OK) return code;
    // Creating the App object is enough to start the viewer; an AVDoc starts it only when a file
    // opens.
    if (kind == Kind::App) s.viewer.running = true;
    *object = new DeskObject{kind, 1, 0, 0, {0, 0, 0, 0}};
    return DESK_OK;
}

void desk_release(DeskObject* object) {
    if (!object) return;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Only the last release is logged and deletes the object. Releasing App does not stop the
    // viewer or close its windows.
    if (--object->refs > 0) return;
    s.log += std::string("release ") + className(object->kind) + "\n";
    delete object;
}

int32_t desk_invoke(DeskObject* object, int32_t dispId, int32_t kind, DeskVariant const* args, int32_t count,
                    DeskVariant* result) {
    if (!object || count < 0 || (count > 0 && !args)) return DESK_E_INVALIDARG;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // A shallow copy: texts and objects in the arguments still belong to the caller and are not
    // cleared here.
    std::vector<DeskVariant> a(args, args + count);
    std::string const cls = className(object->kind);
    if (kind == DESK_INVOKE_PROPERTYPUT) {
        // Logged before the checks, so a refused assignment is in the log as well, without its
        // error code.
        s.log += cls + "." + std::to_string(dispId) + " := " + (count == 1 ? describe(a[0]) : "?") + "\n";
        if (object->kind != Kind::Rect || dispId < 1 || dispId > 4) return DESK_E_MEMBERNOTFOUND;
        std::int32_t n = 0;
        if (count != 1) return DESK_E_BADPARAMCOUNT;
        if (!integer(a[0], n)) return DESK_E_TYPEMISMATCH;
        // Ids 1 to 4 map to positions 0 to 3. Values are narrowed to 16 bits, so 40000 is stored
        // as -25536.
        object->rect[static_cast<std::size_t>(dispId - 1)] = static_cast<std::int16_t>(n);
        return DESK_OK;
    }
    std::string line = cls + "#" + std::to_string(dispId) + "(";
    for (std::size_t i = 0; i < a.size(); ++i) line += (i ? "," : "") + describe(a[i]);
    line += ") = ";
    DeskVariant r{};
    std::int32_t code;
    Fault fault;
    // The key is class and member id, such as "AcroExch.App#13". An injected call skips perform(),
    // so the viewer stays unchanged.
    if (takeFault(s, cls + "#" + std::to_string(dispId), fault)) {
        code = fault.code;
        if (code == DESK_OK) r = integerResult(fault.result);
    } else {
        // Only the method kind reaches perform(); other kinds are refused but still logged.
        code = kind == DESK_INVOKE_METHOD ? perform(s, *object, dispId, a, r) : DESK_E_INVALIDARG;
    }
    // Written after the call so that its outcome is included, for example "AcroExch.App#13() =
    // i:2".
    s.log += line + (code == DESK_OK ? describe(r) : "err:" + hex(code)) + "\n";
    // The caller takes over the text or object in the result. Without a result pointer it is
    // cleared at once, and a discarded object adds its release line after this call's line.
    if (result) *result = r;
    else desk_variant_clear(&r);
    return code;
}

// Frees what the variant owns and then resets it, so clearing it twice does not release the same
// object again.
void desk_variant_clear(DeskVariant* v) {
    if (!v) return;
    if (v->type == DESK_VT_BSTR) std::free(v->text);
    if (v->type == DESK_VT_DISPATCH) desk_release(v->object);
    *v = DeskVariant{};
}

int32_t desk_reg_open(int32_t view, char const* path, DeskKey** key) {
    if (!key || !path || (view != 64 && view != 32)) return DESK_E_INVALIDARG;
    *key = nullptr;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::string const p = path;
    bool const plain = equalsNoCase(p, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    bool const wow = equalsNoCase(p, "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    if (!plain && !wow) return DESK_E_NOTFOUND;
    auto* k = new DeskKey;
    k->view = view;
    // Only the plain path in the 64-bit view gives the 64-bit list; the 32-bit view and the
    // Wow6432Node path both give the 32-bit one.
    k->entries = (view == 64 && plain) ? s.world.uninstall64 : s.world.uninstall32;
    *key = k;
    return DESK_OK;
}

int32_t desk_reg_enum_key(DeskKey* key, uint32_t index, char* name, size_t size) {
    if (!key || !name || key->level != 0) return DESK_E_INVALIDARG;
    if (index >= key->entries.size()) return DESK_E_NOTFOUND;
    std::string const& n = key->entries[index].key;
    // Nothing is copied when the name does not fit: a 10-character key needs 11 bytes. The caller
    // can retry the same index with more room.
    if (n.size() + 1 > size) return DESK_E_MOREDATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    return DESK_OK;
}

int32_t desk_reg_open_subkey(DeskKey* key, char const* name, DeskKey** subkey) {
    if (!key || !name || !subkey || key->level != 0) return DESK_E_INVALIDARG;
    *subkey = nullptr;
    for (auto const& e : key->entries) {
        // If names differ only in case, the first entry in the list is the one opened.
        if (!equalsNoCase(e.key, name)) continue;
        if (!e.openable) return static_cast<int32_t>(0x80070005);  // access denied
        auto* k = new DeskKey;
        k->view = key->view;
        k->level = 1;
        // The entry is copied, so the subkey stays usable after its parent is closed.
        k->entry = e;
        *subkey = k;
        return DESK_OK;
    }
    return DESK_E_NOTFOUND;
}

int32_t desk_reg_query(DeskKey* key, char const* name, int32_t* type, void* data, size_t size, size_t* written) {
    if (!key || !name || !type || key->level != 1) return DESK_E_INVALIDARG;
    Value const& v = key->entry.values[name];
    if (v.isNull()) return DESK_E_NOTFOUND;
    std::string bytes;
    if (v.isString()) {
        *type = DESK_REG_SZ;
        bytes = v.toString();
        // The terminator is part of the size, so "1.2" is reported as 4 bytes.
        bytes.push_back('\0');
    } else if (v.isInt()) {
        *type = DESK_REG_DWORD;
        // Keeps the low 32 bits in the machine's byte order; -1 becomes 0xFFFFFFFF.
        std::uint32_t const n = static_cast<std::uint32_t>(v.toInt64());
        bytes.assign(reinterpret_cast<char const*>(&n), 4);
    } else {
        *type = DESK_REG_BINARY;
        // Other value types are handed out as their JSON text, without a terminator.
        bytes = v.serialize(pocketjson::SerializeOption());
    }
    // Type and size are set before the space check, so a call with null data learns both along
    // with DESK_E_MOREDATA.
    if (written) *written = bytes.size();
    if (bytes.size() > size || !data) return DESK_E_MOREDATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return DESK_OK;
}

void desk_reg_close(DeskKey* key) { delete key; }

int32_t desk_product_version(char const* path, char* text, size_t size) {
    if (!path || !text || !size) return DESK_E_INVALIDARG;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Only the file name counts, and its case must match. The folder is ignored and the file need
    // not exist.
    auto it = s.world.productVersions.find(baseName(path));
    if (it == s.world.productVersions.end()) return DESK_E_NOTFOUND;
    if (it->second.size() + 1 > size) return DESK_E_MOREDATA;
    std::memcpy(text, it->second.c_str(), it->second.size() + 1);
    return DESK_OK;
}

int32_t desk_load_text(char const* json, char* error, size_t size) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::string perror;
    Value root;
    // The text is the desktopApps object itself, not a document that contains it as a member, as
    // in the world file.
    if (!pocketjson::parse(root, json ? json : "", pocketjson::ParseOption(), &perror)) {
        fail(error, size, "desktopApps: " + perror);
        return 1;
    }
    // Parsed into a local world, so an error returns 1 and leaves the current world, windows, log
    // and faults as they were.
    World world;
    if (!parseWorld(root, world, error, size)) return 1;
    s.loaded = true;
    s.world = world;
    s.viewer = Viewer{};
    s.log.clear();
    s.faults.clear();
    return 0;
}

void desk_reset(void) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Reads the environment variable and the file again, so changes to either take effect here.
    loadFromFile(s);
}

size_t desk_call_log(char* text, size_t size) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    return copyOut(s.log, text, size);
}

void desk_clear_log(void) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Only the log is emptied; open windows and pending faults stay.
    s.log.clear();
}

size_t desk_viewer_state(char* text, size_t size) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    Value root(pocketjson::Type::Object);
    root["running"] = s.viewer.running;
    root["shown"] = s.viewer.shown;
    root["maximized"] = s.viewer.maximized;
    root["frame"] = frameJson(s.viewer.frame);
    Value windows(pocketjson::Type::Array);
    for (auto const& w : s.viewer.windows) {
        Value e(pocketjson::Type::Object);
        e["path"] = w.path;
        e["name"] = w.name;
        e["pages"] = w.pages;
        e["page"] = w.page;
        e["zoomFit"] = w.zoomFit;
        // False for every window once the front one has been closed.
        e["front"] = s.viewer.front == w.id;
        e["maximized"] = w.maximized;
        e["frame"] = frameJson(w.frame);
        Value crops(pocketjson::Type::Object);
        for (auto const& [page, f] : w.crops) crops[std::to_string(page)] = frameJson(f);
        e["crops"] = crops;
        windows.push_back(e);
    }
    root["windows"] = windows;
    return copyOut(root.serialize(pocketjson::SerializeOption()), text, size);
}

void desk_inject(char const* what, int32_t code, int32_t result, int32_t count) {
    if (!what) return;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // A count of zero or less withdraws the fault. A new injection for the same name replaces the
    // old one, and the counts do not add up.
    if (count <= 0) s.faults.erase(what);
    else s.faults[what] = Fault{code, result, count};
}

void desk_user_close(char const* name) {
    if (!name) return;
    State& s = ready();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::string const n = name;
    // Matches the file name without its folder, so equally named files from different folders
    // close together. Nothing is logged, and objects still bound to them then answer DESK_E_GONE.
    std::erase_if(s.viewer.windows, [&](Window const& w) { return w.name == n; });
}

}  // extern "C"
