// 2-D drawing windows under a real window manager (run through run_with_x.sh):
// opened, drawn on screen, clicked, refused and accepted closes, and closed
// again, all through the shell's own resources.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>
#include <QWindow>

#include <bridgehelper/bridge_helper.h>
#include <twtest/twtest.h>
#include <xcb/xcb.h>

#include <cstring>

#include "graphics2d/graphics2d_view.h"
#include "native/native_logics.h"
#include "native/resource_manager.h"

namespace {

// One event as the bridge handed it to collect, with its JSON text already decoded so that a test
// can look fields up by key.
struct Raised {
    QString type;
    QVariantMap data;
};
// The user pointer must be the vector that SetUp registered. A payload that is not a JSON object
// still adds an entry, with an empty map, so count sees the event either way.
void collect(char const* type, char const* data, void* user) {
    static_cast<std::vector<Raised>*>(user)->push_back(
        {QString::fromUtf8(type), QJsonDocument::fromJson(data).toVariant().toMap()});
}

// Malformed text gives an empty map rather than an error, so a typo in a test's literal shows up
// only as a request without its fields.
QVariantMap json(char const* text) { return QJsonDocument::fromJson(text).toVariant().toMap(); }

// Runs a resource in-process with a QtNativeLogics of its own per call. A null name leaves the
// "name" parameter out altogether, which is how the tests ask for the list of windows or provoke
// the empty-name error.
QVariantMap call(char const* function, char const* method, QString const& name, QVariant const& data) {
    QtNativeLogics logics;
    QVariantMap params;
    if (!name.isNull()) params.insert(QStringLiteral("name"), name);
    return invokeNativeResource(&logics, QString::fromLatin1(function),
                                {{QStringLiteral("method"), QString::fromLatin1(method)}}, params, {}, data);
}
int status(QVariantMap const& answer) { return answer.value(QStringLiteral("statuscode")).toInt(); }
// Each missing level turns into an empty map or string, so an answer without an error yields an
// empty text.
QString errorOf(QVariantMap const& answer) {
    return answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("error")).toMap().value(QStringLiteral("message")).toString();
}

// Runs the Qt event loop before each check. Exposure, painting and input reach the widgets on this
// same thread, so a plain wait would never see the condition change.
bool eventually(std::function<bool()> const& condition, int ms = 5000) {
    return twtest::eventually([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }, ms);
}

// What the screen shows at a point of the window.
QRgb onScreen(QWidget* window, QPoint const& at) {
    QPoint const global = window->mapToGlobal(at);
    // Window 0 grabs from the screen itself, so the pixel is what is really displayed there,
    // including anything covering the window. Forcing the alpha byte to 255 makes the result
    // comparable with qRgb.
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0) | 0xff000000;
}

// The connection belongs to Qt and must not be closed here.
xcb_connection_t* x11() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// A press and release of `button` as the X server delivers it to the window.
void clickX11(QWidget* window, QPoint const& at, uint8_t button) {
    QPoint const global = window->mapToGlobal(at);
    for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
        // Press and release events share one layout in xcb, so this struct serves for both.
        xcb_button_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = button;
        event.event = xcb_window_t(window->winId());
        event.event_x = int16_t(at.x());
        event.event_y = int16_t(at.y());
        event.root_x = int16_t(global.x());
        event.root_y = int16_t(global.y());
        event.same_screen = 1;
        // X reports the buttons held just before the event: none for the press, and button 3 for
        // the release, matching the button the test clicks with.
        event.state = type == XCB_BUTTON_RELEASE ? uint16_t(XCB_BUTTON_MASK_3) : 0;
        xcb_send_event(x11(), 0, event.event, type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<char const*>(&event));
    }
    // xcb buffers requests, so without a flush the events could stay in this process while the
    // test waits for them.
    xcb_flush(x11());
}

// Creates the atom if the server lacks it and blocks for the reply. A failed request gives 0. The
// caller of xcb owns the reply, hence the free.
xcb_atom_t atom(char const* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x11(), xcb_intern_atom(x11(), 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t const a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

// What the window manager sends when the user closes the window.
void askToClose(QWidget* window) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window, here Qt. The message is only a request, so the window stays until the application
    // acts on it.
    xcb_send_event(x11(), 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
    xcb_flush(x11());
}

class Graphics2DWindowX11 : public ::testing::Test {
protected:
    void SetUp() override { BridgeHelperAddEventCallback(&collect, &raised); }
    void TearDown() override {
        // Unregister first, by the same pointer SetUp passed, so that events from closing the
        // leftover windows are no longer added to the vector, which dies with the fixture.
        BridgeHelperRemoveEventCallback(&raised);
        ResourceManager::instance()->closeAllWindows();
        QCoreApplication::processEvents();
    }
    size_t count(char const* type) const {
        return size_t(std::count_if(raised.begin(), raised.end(), [&](Raised const& r) { return r.type == QLatin1String(type); }));
    }
    // Searches from the newest event back. Without a match it returns an empty entry, whose fields
    // read as empty or false, so a test should first know that the event came.
    Raised last(char const* type) const {
        for (auto it = raised.rbegin(); it != raised.rend(); ++it)
            if (it->type == QLatin1String(type)) return *it;
        return {};
    }
    std::vector<Raised> raised;
};

TEST_F(Graphics2DWindowX11, OpensDrawsReportsClicksAndCloses) {
    QVariantMap created = call("Graphics2DWindow", "PUT", QStringLiteral("g1"), json(R"({
        "size": {"width": 200, "height": 150}, "position": {"x": 60, "y": 80}, "title": "Patch",
        "backgroundColor": {"red": 255, "green": 0, "blue": 0},
        "renderCommands": [{"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": {"red": 0, "green": 255, "blue": 0}, "style": "solid"}},
                           {"type": "drawRectangle", "rectangle": {"origin": {"x": 50, "y": 50}, "size": {"width": 40, "height": 40}}}]})"));
    ASSERT_EQ(status(created), 200) << errorOf(created).toStdString();
    Graphics2DView* view = ResourceManager::instance()->graphicsView(QStringLiteral("g1"));
    ASSERT_NE(view, nullptr);
    // The handle is null until the native window exists, so it is tested before use. Exposure
    // matters because the next checks read pixels from the screen.
    ASSERT_TRUE(eventually([&] { return count("windowRendered") == 1 && view->windowHandle() && view->windowHandle()->isExposed(); }));
    // The green square covers 50 to 90 on both axes, so (70, 70) is its centre, while (10, 10)
    // lies outside and shows the red background.
    ASSERT_TRUE(eventually([&] { return onScreen(view, {70, 70}) == qRgb(0, 255, 0); })) << std::hex << onScreen(view, {70, 70});
    EXPECT_EQ(onScreen(view, {10, 10}), qRgb(255, 0, 0));
    EXPECT_TRUE(eventually([&] { return view->frameGeometry() != view->geometry(); }));  // the window manager framed it
    ASSERT_TRUE(eventually([&] { return count("windowActivated") >= 1; }));  // the window manager focused it
    EXPECT_EQ(last("windowActivated").data.value(QStringLiteral("name")).toString(), QStringLiteral("g1"));

    QVariantMap const described = call("Graphics2DWindow", "GET", QStringLiteral("g1"), {});
    QVariantMap const state = described.value(QStringLiteral("data")).toMap().value(QStringLiteral("value")).toMap();
    EXPECT_EQ(state.value(QStringLiteral("size")), (QVariantMap{{QStringLiteral("width"), 200}, {QStringLiteral("height"), 150}}));
    EXPECT_EQ(state.value(QStringLiteral("name")).toString(), QStringLiteral("g1"));
    EXPECT_EQ(state.value(QStringLiteral("title")).toString(), QStringLiteral("Patch"));
    // Exactly one entry also shows that no window was left over from an earlier test.
    EXPECT_EQ(call("Graphics2DWindow", "GET", QString(), {}).value(QStringLiteral("data")).toMap().value(QStringLiteral("value")).toList().size(), 1);
    EXPECT_EQ(errorOf(call("Graphics2DWindow", "GET", QStringLiteral("nope"), {})), QStringLiteral("Window is not found."));

    // A second PUT updates the same window; Render changes what it draws.
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", QStringLiteral("g1"), json(R"({"backgroundColor": "blue"})"))), 200);
    EXPECT_EQ(ResourceManager::instance()->graphicsViewNames(), QStringList{"g1"});
    ASSERT_EQ(status(call("Graphics2DWindowRender", "POST", QStringLiteral("g1"), json(R"({"renderOffset": {"x": 60, "y": 0}})"))), 200);
    // The offset of 60 moves the square from 50–90 to 110–150 horizontally, so (130, 70) is its
    // new centre and (70, 70) uncovers the blue background. The second PUT sent no renderCommands,
    // so this also shows that the earlier ones were kept.
    ASSERT_TRUE(eventually([&] { return onScreen(view, {130, 70}) == qRgb(0, 255, 0); }));
    EXPECT_EQ(onScreen(view, {70, 70}), qRgb(0, 0, 255));
    EXPECT_EQ(errorOf(call("Graphics2DWindowRender", "POST", QStringLiteral("nope"), {})), QStringLiteral("Graphics2DWindow is not found."));

    clickX11(view, {33, 44}, 3);
    ASSERT_TRUE(eventually([&] { return count("windowMouseReleased") == 1; }));
    Raised const click = last("windowMouseReleased");
    EXPECT_EQ(click.data.value(QStringLiteral("name")).toString(), QStringLiteral("g1"));
    EXPECT_EQ(click.data.value(QStringLiteral("button")).toString(), QStringLiteral("right"));
    EXPECT_EQ(click.data.value(QStringLiteral("position")), (QVariantMap{{QStringLiteral("x"), 33}, {QStringLiteral("y"), 44}}));

    // The user's close is refused while the page asks so, then allowed.
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", QStringLiteral("g1"), json(R"({"preventCloseEvent": true})"))), 200);
    askToClose(view);
    ASSERT_TRUE(eventually([&] { return count("windowClosed") == 1; }));
    EXPECT_TRUE(last("windowClosed").data.value(QStringLiteral("prevented")).toBool());
    EXPECT_TRUE(view->isVisible());
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", QStringLiteral("g1"), json(R"({"preventCloseEvent": false})"))), 200);
    // The raw pointer dangles once the window is deleted, while the QPointer turns null and can be
    // polled.
    QPointer<Graphics2DView> guard(view);
    askToClose(view);
    ASSERT_TRUE(eventually([&] { return guard.isNull(); }));  // closed, forgotten and deleted
    // The earlier refused close recorded true here, so false proves that a second event arrived.
    EXPECT_FALSE(last("windowClosed").data.value(QStringLiteral("prevented")).toBool());
    EXPECT_EQ(ResourceManager::instance()->graphicsView(QStringLiteral("g1")), nullptr);
}

TEST_F(Graphics2DWindowX11, DeleteLeavesFullScreenClosesAndFreesTheName) {
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", QStringLiteral("big"), json(R"({"fullScreen": true})"))), 200);
    QPointer<Graphics2DView> view = ResourceManager::instance()->graphicsView(QStringLiteral("big"));
    // Waits until full screen has taken effect, since otherwise the DELETE would not exercise
    // leaving it.
    ASSERT_TRUE(eventually([&] { return view->isFullScreen() && view->windowHandle()->isExposed(); }));
    ASSERT_EQ(status(call("Graphics2DWindow", "DELETE", QStringLiteral("big"), {})), 200);
    // The name must be gone as soon as DELETE returns, before any events run. The object itself
    // may go later, so its deletion is waited for.
    EXPECT_EQ(ResourceManager::instance()->graphicsView(QStringLiteral("big")), nullptr);
    ASSERT_TRUE(eventually([&] { return view.isNull(); }));
    EXPECT_EQ(errorOf(call("Graphics2DWindow", "DELETE", QStringLiteral("big"), {})), QStringLiteral("view is not found."));
    EXPECT_EQ(errorOf(call("Graphics2DWindow", "DELETE", QString(), {})), QStringLiteral("name is empty."));
    EXPECT_EQ(errorOf(call("Graphics2DWindow", "POST", QStringLiteral("big"), {})), QStringLiteral("POST method is not allowed."));
    // Reuses the freed name. TearDown closes this window.
    ASSERT_EQ(status(call("Graphics2DWindow", "PUT", QStringLiteral("big"), json(R"({"size": {"width": 50, "height": 50}})"))), 200);
}

}  // namespace

int main(int argc, char** argv) {
    // Widgets need the application object, so it is built before any test runs and outlives them
    // all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
