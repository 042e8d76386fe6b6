// The few Xlib calls the library makes, opened at run time from the system's
// libX11 so that the build needs no X11 development files. The declarations
// follow Xlib's stable binary interface.
#pragma once

namespace sightsys::x11 {

struct Display;
using Window = unsigned long;
using Atom = unsigned long;
using Bool = int;
using Status = int;

struct ErrorEvent;
using ErrorHandler = int (*)(Display*, ErrorEvent*);

struct WindowAttributes {
    int x, y, width, height, border_width, depth;
    void* visual;
    Window root;
    int c_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    Bool save_under;
    unsigned long colormap;
    Bool map_installed;
    int map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    Bool override_redirect;
    void* screen;
};

constexpr int IsViewable = 2;
constexpr Atom AnyPropertyType = 0;
constexpr Atom XA_CARDINAL = 6;
constexpr Atom XA_STRING = 31;
constexpr Atom XA_WINDOW = 33;
constexpr int PropModeReplace = 0;
constexpr int Success = 0;

struct Api {
    Display* (*OpenDisplay)(char const*);
    int (*CloseDisplay)(Display*);
    Window (*DefaultRootWindow)(Display*);
    Atom (*InternAtom)(Display*, char const*, Bool);
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*Free)(void*);
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*);
    Status (*GetWindowAttributes)(Display*, Window, WindowAttributes*);
    ErrorHandler (*SetErrorHandler)(ErrorHandler);
    int (*Sync)(Display*, Bool);
    // Used by tests to make windows to find.
    Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long);
    int (*MapWindow)(Display*, Window);
    int (*DestroyWindow)(Display*, Window);
    int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, unsigned char const*, int);
};

// nullptr when libX11 is not installed.
Api const* api();

}  // namespace sightsys::x11
