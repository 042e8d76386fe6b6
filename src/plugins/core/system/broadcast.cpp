#include "system/broadcast.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tw7 {

namespace {

// Through XCB, whose errors come back as replies and events of this one
// connection: a window that goes away meanwhile costs nothing, and no
// process-wide error handler of the host is touched.
struct ConnectionClose {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

}  // namespace

BroadcastResult broadcastWindowMessage(long word) {
    char const* const name = std::getenv("DISPLAY");
    if (!name || !*name) return BroadcastResult::PostFailed;
    std::unique_ptr<xcb_connection_t, ConnectionClose> const connection(xcb_connect(name, nullptr));
    if (xcb_connection_has_error(connection.get())) return BroadcastResult::PostFailed;
    xcb_connection_t* const c = connection.get();

    xcb_intern_atom_reply_t* const atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(kBroadcastMessageName)), kBroadcastMessageName), nullptr);
    xcb_atom_t const type = atom ? atom->atom : XCB_ATOM_NONE;
    std::free(atom);
    if (type == XCB_ATOM_NONE) return BroadcastResult::NoMessageId;

    bool sent = true;
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem; xcb_screen_next(&s)) {
        xcb_query_tree_reply_t* const tree = xcb_query_tree_reply(c, xcb_query_tree(c, s.data->root), nullptr);
        if (!tree) {
            sent = false;
            continue;
        }
        xcb_window_t const* const windows = xcb_query_tree_children(tree);
        int const count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            // xcb_send_event copies 32 bytes, the size of every X event.
            xcb_client_message_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = windows[i];
            event.type = type;
            event.data.data32[0] = uint32_t(word);
            event.data.data32[1] = 0;
            xcb_send_event(c, 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
        }
        std::free(tree);
    }
    // Every request has reached the server once this round trip returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (xcb_connection_has_error(c)) sent = false;
    return sent ? BroadcastResult::Sent : BroadcastResult::PostFailed;
}

}  // namespace tw7
