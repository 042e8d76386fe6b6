// Top-level application windows of the X display the process can reach. A
// window manager's client list is preferred (it holds exactly the managed
// application windows); without one, the viewable children of the root.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <type_traits>

#include "internal.h"
#include "x11.h"

namespace sightsys {
namespace x11 {

Api const* api() {
    static Api const* loaded = []() -> Api const* {
        void* h = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!h) return nullptr;
        static Api a;
        bool ok = true;
        auto const bind = [&](auto& fn, char const* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(h, name));
            ok = ok && fn;
        };
        bind(a.OpenDisplay, "XOpenDisplay");
        bind(a.CloseDisplay, "XCloseDisplay");
        bind(a.DefaultRootWindow, "XDefaultRootWindow");
        bind(a.InternAtom, "XInternAtom");
        bind(a.GetWindowProperty, "XGetWindowProperty");
        bind(a.Free, "XFree");
        bind(a.QueryTree, "XQueryTree");
        bind(a.GetWindowAttributes, "XGetWindowAttributes");
        bind(a.SetErrorHandler, "XSetErrorHandler");
        bind(a.Sync, "XSync");
        bind(a.CreateSimpleWindow, "XCreateSimpleWindow");
        bind(a.MapWindow, "XMapWindow");
        bind(a.DestroyWindow, "XDestroyWindow");
        bind(a.ChangeProperty, "XChangeProperty");
        return ok ? &a : nullptr;
    }();
    return loaded;
}

}  // namespace x11
namespace {

using namespace x11;

// A window that closes while it is read raises an X error, whose default
// handler ends the process.
int ignoreError(Display*, ErrorEvent*) { return 0; }

class Session {
public:
    Session(Api const& x, Display* d) : x_(x), d_(d) {}

    Atom atom(char const* name) { return x_.InternAtom(d_, name, 0); }

    // A property's raw items; for format 32 each item is a long.
    std::string bytes(Window w, Atom property, Atom type, int& format) {
        Atom actualType = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        format = 0;
        if (x_.GetWindowProperty(d_, w, property, 0, 1 << 16, 0, type, &actualType, &format, &count, &after,
                                 &data) != Success || !data)
            return {};
        // A property of another type comes back without its items.
        bool const typed = actualType != 0 && (type == AnyPropertyType || actualType == type);
        size_t const itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        std::string out = typed ? std::string(reinterpret_cast<char const*>(data), count * itemSize) : std::string();
        x_.Free(data);
        if (!typed) format = 0;
        return out;
    }

    std::vector<unsigned long> longs(Window w, Atom property, Atom type) {
        int format = 0;
        std::string const raw = bytes(w, property, type, format);
        std::vector<unsigned long> out;
        if (format != 32) return out;
        for (size_t i = 0; i + sizeof(long) <= raw.size(); i += sizeof(long)) {
            unsigned long v = 0;
            std::memcpy(&v, raw.data() + i, sizeof v);
            out.push_back(v);
        }
        return out;
    }

    std::string title(Window w) {
        int format = 0;
        std::string t = bytes(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), format);
        if (format == 8) return t;
        t = bytes(w, atom("WM_NAME"), XA_STRING, format);
        if (format != 8) return {};
        // WM_NAME of type STRING is Latin-1.
        std::string utf8;
        for (unsigned char c : t) {
            if (c < 0x80) utf8 += static_cast<char>(c);
            else utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        return utf8;
    }

    std::string className(Window w) {
        int format = 0;
        std::string const raw = bytes(w, atom("WM_CLASS"), XA_STRING, format);
        if (format != 8) return {};
        // Instance name, NUL, class name, NUL.
        auto const nul = raw.find('\0');
        if (nul == std::string::npos) return {};
        std::string cls = raw.substr(nul + 1);
        return cls.substr(0, cls.find('\0'));
    }

    std::vector<Window> topLevel() {
        Window const root = x_.DefaultRootWindow(d_);
        std::vector<Window> out;
        int format = 0;
        bytes(root, atom("_NET_CLIENT_LIST"), XA_WINDOW, format);
        if (format == 32) {
            Atom const desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP"), dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
            for (auto w : longs(root, atom("_NET_CLIENT_LIST"), XA_WINDOW)) {
                // The desktop background and panels have no caption of their own.
                auto const types = longs(w, atom("_NET_WM_WINDOW_TYPE"), AnyPropertyType);
                if (std::find(types.begin(), types.end(), desktop) != types.end() ||
                    std::find(types.begin(), types.end(), dock) != types.end())
                    continue;
                out.push_back(w);
            }
            return out;
        }
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!x_.QueryTree(d_, root, &rootReturn, &parent, &children, &n)) return out;
        for (unsigned i = 0; i < n; ++i) {
            WindowAttributes a{};
            // Menus and tooltips bypass the window manager: they are not application windows.
            if (x_.GetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
                out.push_back(children[i]);
        }
        if (children) x_.Free(children);
        return out;
    }

    Window active() {
        auto const v = longs(x_.DefaultRootWindow(d_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        return v.empty() ? 0 : v.front();
    }

    long pid(Window w) {
        auto const v = longs(w, atom("_NET_WM_PID"), XA_CARDINAL);
        return v.empty() ? -1 : static_cast<long>(v.front());
    }

private:
    Api const& x_;
    Display* d_;
};

std::mutex& handlerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

SgSysSnapshot* windowSnapshotOfDisplay(char const* displayName, std::vector<DesktopFile> const& desktopFiles,
                                       std::vector<std::string> const& locales) {
    auto* snapshot = new SgSysApplicationWindowSnapshot;
    Api const* x = api();
    if (!x) return snapshot;
    Display* d = x->OpenDisplay(displayName);
    if (!d) return snapshot;
    std::map<long, std::string> processes;
    for (auto const& p : readProcesses("/proc", false)) processes.emplace(p.pid, p.name);

    // The error handler is process-wide: one build at a time swaps it.
    std::lock_guard<std::mutex> guard(handlerLock());
    ErrorHandler const previous = x->SetErrorHandler(&ignoreError);
    {
        Session s(*x, d);
        Window const active = s.active();
        for (Window w : s.topLevel()) {
            auto const p = processes.find(s.pid(w));
            if (p == processes.end()) continue;  // no process to name it by
            auto* e = snapshot->add();
            e->name = s.title(w);
            e->second = p->second;
            e->flag = w == active;
            e->className = s.className(w);
            // Linux executables carry no description of their own: the name
            // is the one the desktop shows for the window's application.
            e->third = applicationNameOfClass(desktopFiles, e->className, locales);
            if (e->third.empty()) e->third = p->second;
        }
        x->Sync(d, 0);
    }
    x->SetErrorHandler(previous);
    x->CloseDisplay(d);
    return snapshot;
}

}  // namespace sightsys

extern "C" SgSysSnapshot* SgSysCreateCurrentApplicationWindowSnapshot(void) {
    using namespace sightsys;
    auto const env = [](char const* name) {
        char const* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto folders = applicationFolders(env("XDG_DATA_DIRS"), env("XDG_DATA_HOME"), env("HOME").value_or(""));
    // The user's entries first, then the system folders' in their order: an
    // earlier file id hides the same one further down.
    if (folders.size() > applicationFolders(env("XDG_DATA_DIRS"), std::nullopt, "").size())
        std::rotate(folders.begin(), folders.end() - 1, folders.end());
    std::vector<DesktopFile> files;
    for (auto const& f : folders)
        for (auto& file : desktopFilesIn(f)) files.push_back(std::move(file));
    return windowSnapshotOfDisplay(nullptr, files, desktopLocales(localeEnvironmentNow()));
}
