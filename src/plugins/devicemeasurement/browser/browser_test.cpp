// A real browser engine on the served page: it loads a nested path from the
// device measurement server, its painted background is copied into the
// world's tablet display, and a DeviceMeasurement run measures a patch list
// on that display. Exits 0 when every check holds.
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <bridgehelper/bridge_helper.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

#include "bridge/bridge_template.h"
#include "device_measurement_server.h"
#include "http/server.h"
#include "pocketjson/parser.h"
#include "resources.h"
#include "twsim/twsim.h"
#include "twsim/twsim_device_display.h"
#include "twtest/bridge_call.h"

namespace {

using namespace tw7;

char const kTablet[] = R"({"name": "tablet", "whiteLuminance": 300,
    "panel": {"black": {"Y": 0.4}, "response": [2.2, 2.2, 2.2]}})";

int failures = 0;
int completedEvents = 0;
void check(bool ok, char const* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

std::atomic<int> events{0};
// The event after which the page's run is cancelled (0: none); the DELETE
// goes in on the running thread, as a page's would from another.
std::atomic<int> cancelAt{0};
std::int32_t cancelStatus = 0;
void onEvent(char const* type, char const*, void*) {
    if (std::string(type) != "deviceMeasurementProgress") return;
    if (++events == cancelAt.load()) {
        std::string const settings = twtest::bridge_settings("DELETE");
        auto id = bridge_call<bridge::DeviceMeasurement>(settings.c_str(), "{}", "{}", "null");
        cancelStatus = twtest::bridge_collect(BridgeHelperGetResponse, id).status;
    }
}

std::string runOnThePage(std::string const& patches) {
    std::string const settings = twtest::bridge_settings("PUT");
    std::string const data = R"({"sensorID": "s", "patches": )" + patches + "}";
    auto id = bridge_call<bridge::DeviceMeasurement>(settings.c_str(), "{}", "{}", data.c_str());
    return twtest::bridge_collect(BridgeHelperGetResponse, id).text;
}

// Each patch that carries "XYZ" holds the display model's colour of its RGB
// as the page paints it (8 bits).
void checkMeasured(pocketjson::Value const& data, std::size_t measured, char const* what) {
    for (std::size_t k = 0; k < measured && k < data.size(); ++k) {
        double rgb[3], xyz[3];
        int c = 0;
        for (char const* key : {"R", "G", "B"}) rgb[c++] = std::round(data[k]["RGB"][key].toDouble() * 255) / 255;
        tws_device_xyz("tablet", rgb[0], rgb[1], rgb[2], xyz);
        check(std::fabs(data[k]["XYZ"]["Y"].toDouble() - xyz[1]) < 1e-6 * xyz[1] + 1e-9, what);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (tws_load_file(TW_TEST_WORLD, nullptr, 0) != 0 || tws_add_device_display(kTablet, nullptr, 0) != 0 ||
        tws_place_sensor_on_device("colorimeter", "tablet") != 0) {
        std::fprintf(stderr, "FAILED: world\n");
        return 1;
    }
    GDHandle sensor = nullptr;
    if (GDOpen(20, &sensor) != 0) return 1;
    devmeas::setSensorLookup([sensor](std::string const&) { return sensor; });
    BridgeHelperAddEventCallback(&onEvent, &failures);

    auto& server = devmeas::DeviceMeasurementServer::instance();
    std::thread serving([&] { server.start(0); });
    std::uint16_t port = 0;
    for (int i = 0; i < 2000 && (port == 0 || !server.isRunning()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        port = http::listeningPort(server.control());
    }
    QWebEnginePage page;
    // A nested path: the page still reaches the exchange at "/State".
    QString const address = QString("http://127.0.0.1:%1/devices/tablet/measure").arg(port);

    // The display shows what the page paints.
    QTimer mirror;
    QObject::connect(&mirror, &QTimer::timeout, [&] {
        page.runJavaScript("getComputedStyle(document.body).backgroundColor", [](QVariant const& v) {
            int r, g, b;
            if (std::sscanf(v.toString().toUtf8().constData(), "rgb(%d, %d, %d)", &r, &g, &b) == 3)
                tws_show_device_patch("tablet", r / 255.0, g / 255.0, b / 255.0);
        });
    });
    mirror.start(50);

    // A run of three patches to its end, then one of five cancelled after
    // its second patch.
    std::string answerText, cancelledText;
    std::thread run;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
        check(ok, "the page loads");
        if (run.joinable()) return;
        run = std::thread([&] {
            answerText = runOnThePage(R"([{"RGB": {"R": 1, "G": 0, "B": 0}},
                {"RGB": {"R": 0.5, "G": 0.5, "B": 0.5}}, {"RGB": {"R": 0.2, "G": 0.4, "B": 0.9}}])");
            std::promise<void> shown;
            QMetaObject::invokeMethod(&app, [&] {
                // Let the page poll once more and show that it finished.
                QTimer::singleShot(1600, [&] {
                    page.runJavaScript("document.getElementById('label').textContent", [&](QVariant const& v) {
                        check(v.toString() == "Measurement finished", "the page shows the end");
                        shown.set_value();
                    });
                });
            });
            shown.get_future().wait();
            completedEvents = events.load();
            cancelAt = completedEvents + 2;
            cancelledText = runOnThePage(R"([{"RGB": {"R": 0, "G": 1, "B": 0}}, {"RGB": {"R": 0.8, "G": 0.1, "B": 0.3}},
                {"RGB": {"R": 0, "G": 0, "B": 1}}, {"RGB": {"R": 0.3, "G": 0.3, "B": 0.3}},
                {"RGB": {"R": 1, "G": 1, "B": 1}}])");
            QMetaObject::invokeMethod(&app, [&] { app.quit(); });
        });
    });
    QTimer::singleShot(90000, [&] {
        check(false, "finished in time");
        server.cancelMeasurement();
        app.quit();
    });
    page.load(QUrl(address));
    app.exec();
    mirror.stop();
    if (run.joinable()) run.join();
    server.stop();
    serving.join();

    pocketjson::Value const answer = pocketjson::parse(answerText, pocketjson::ParseOption());
    pocketjson::Value const& data = answer["value"]["measurementData"];
    check(answer["value"]["isCompleted"].toBool(false), "the run completes");
    check(completedEvents == 3, "one event per patch");
    double const rgb[3][3] = {{1, 0, 0}, {128 / 255.0, 128 / 255.0, 128 / 255.0}, {51 / 255.0, 102 / 255.0, 230 / 255.0}};
    for (int k = 0; k < 3 && data.isArray() && data.size() == 3; ++k) {
        double xyz[3];
        tws_device_xyz("tablet", rgb[k][0], rgb[k][1], rgb[k][2], xyz);
        check(std::fabs(data[k]["XYZ"]["Y"].toDouble() - xyz[1]) < 1e-6 * xyz[1] + 1e-9, "XYZ of the display model");
    }
    check(data.isArray() && data.size() == 3, "three patches answered");

    // The cancelled run answers 200 with what it measured: its first patches
    // carry "XYZ", the rest only their "RGB".
    check(cancelStatus == 200, "the cancel answers 200");
    pocketjson::Value const cancelled = pocketjson::parse(cancelledText, pocketjson::ParseOption());
    pocketjson::Value const& part = cancelled["value"]["measurementData"];
    check(!cancelled["error"].isObject(), "the cancelled run is no failure");
    if (cancelled["error"].isObject()) std::fprintf(stderr, "%s\n", cancelledText.c_str());
    check(!cancelled["value"]["isCompleted"].toBool(true), "the cancelled run is not complete");
    check(part.isArray() && part.size() == 5, "every patch answered");
    std::size_t measured = 0;
    while (measured < part.size() && part[measured].hasKey("XYZ")) ++measured;
    check(measured == static_cast<std::size_t>(events.load() - completedEvents), "one event per measured patch");
    check(measured >= 2 && measured < 5, "measured up to the cancel");
    for (std::size_t k = measured; k < part.size(); ++k)
        check(!part[k].hasKey("XYZ") && part[k]["RGB"].isObject(), "the rest only RGB");
    checkMeasured(part, measured, "XYZ of the display model (cancelled run)");
    BridgeHelperRemoveEventCallback(&failures);
    devmeas::setSensorLookup({});
    GDClose(&sensor);
    if (failures == 0) std::printf("browser measurement passed\n");
    return failures == 0 ? 0 : 1;
}
