/*
 * Tests the page state, port reading, the server and the measuring sequence, from the inside out.
 * The page tests call handleRequest directly with made-up clients, and the server test goes
 * through real local connections. The sequence tests use a simulated world with a tablet display
 * and a sensor on it, while a fake page polls the exchange. The simulated world is shared by the
 * process, so the fixture loads it afresh and injected faults are cleared after use.
 */
#include "device_measurement_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <regex>
#include <thread>

#include "device_measurement_test.h"
#include "http/http_test_client.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twsim/twsim_device_display.h"

namespace tw7::devmeas {
namespace {

using http::testing::exchange;
using testing::FakePage;
using testing::kTablet;
using testing::Serving;

http::HttpRequest requestFor(std::string path, std::string body = {}) {
    http::HttpRequest request;
    request.method = http::POST;
    request.path = std::move(path);
    request.body.assign(body.begin(), body.end());
    return request;
}

std::string bodyOf(http::HttpResponse const& response) { return {response.body.begin(), response.body.end()}; }

// Two devices that differ in address alone; the equal ports show that the address decides.
http::ClientInfo const kDevice{"10.0.0.5", 50000};
http::ClientInfo const kOther{"10.0.0.6", 50000};

TEST(DeviceMeasurementPage, ExchangeAnswersByPhaseAndSetsTheEventOnTheShownColour) {
    DeviceMeasurementPageState page;
    page.reset();
    std::string const state = "/State";
    EXPECT_EQ(bodyOf(page.handleRequest(kDevice, requestFor(state, "255,255,255"))), "ready");
    EXPECT_EQ(page.boundClient(), "");  // the exchange binds nobody

    page.showColour(0.5, 0, 1);
    struct Case {
        char const* body;
        bool shown;
    };
    // Wanted is 128,0,255, from 0.5, 0 and 1. Blanks after a comma and extra pieces are accepted,
    // a missing piece is not, and "x" reads as 0, which differs from 128.
    Case const cases[] = {{"128,0,255", true}, {"128, 0, 255", true}, {"128,0,255,extra", true},
                          {"128,0", false},    {"127,0,255", false},  {"", false},
                          {"x,0,255", false}};
    for (auto const& c : cases) {
        // The event stays set until reset; without this a matching case would make the next one
        // look shown.
        page.patchShown().reset();
        auto response = page.handleRequest(kDevice, requestFor(state, c.body));
        // The reply is the same whether or not the report matched, so a page that lags behind
        // still learns the colour.
        EXPECT_EQ(bodyOf(response), "measure,128,0,255") << c.body;
        // Looked up under the base's spelling although the exchange sets "Content-Type": the
        // header was replaced, not added a second time.
        EXPECT_EQ(response.headers.at("Content-type"), "text/plain") << c.body;
        EXPECT_EQ(page.patchShown().wait(0), c.shown) << c.body;
    }
    page.setPhase(Complete);
    EXPECT_EQ(bodyOf(page.handleRequest(kDevice, requestFor(state))), "complete");
}

// Follows one binding through its life: a poll leaves it empty, a page load sets it, other
// addresses are refused, and reset frees it for the next device.
TEST(DeviceMeasurementPage, AnyPathButTheExchangeServesThePageAndBindsItsDevice) {
    DeviceMeasurementPageState page;
    page.reset();
    EXPECT_EQ(page.handleRequest(kOther, requestFor("/State")).status, 200);
    EXPECT_EQ(page.boundClient(), "") << "the exchange binds nobody";

    // "/state" is not the exchange: it is the page, and binds.
    auto loaded = page.handleRequest(kDevice, requestFor("/state"));
    EXPECT_EQ(loaded.status, 200);
    EXPECT_EQ(loaded.headers.at("Content-type"), "text/html");
    EXPECT_NE(bodyOf(loaded).find("Please place the measurement device on this page."), std::string::npos);
    EXPECT_EQ(page.boundClient(), "10.0.0.5");

    // The exchange is refused along with the page paths, because the binding is tested before the
    // path.
    for (std::string const& path : {"/", "/State", "/anything/else"}) {
        auto refused = page.handleRequest(kOther, requestFor(path));
        EXPECT_EQ(refused.status, 403) << path;
        EXPECT_EQ(refused.reason, "Forbidden");
        EXPECT_NE(bodyOf(refused).find("restart device measurement wizard"), std::string::npos);
    }
    EXPECT_EQ(page.boundClient(), "10.0.0.5") << "the first device keeps being served";
    // The bound device is told apart by address alone.
    EXPECT_EQ(bodyOf(page.handleRequest({"10.0.0.5", 1}, requestFor("/State"))), "ready");
    EXPECT_EQ(page.handleRequest({"10.0.0.5", 2}, requestFor("/")).status, 200);

    page.reset();
    EXPECT_EQ(page.boundClient(), "");
    EXPECT_EQ(page.handleRequest(kOther, requestFor("/")).status, 200) << "a start frees the binding";
    EXPECT_EQ(page.boundClient(), "10.0.0.6");
}

TEST(DeviceMeasurementPage, BaseResponseHeaders) {
    auto response = DeviceMeasurementPageState::baseResponse();
    std::string names;
    for (auto const& [name, value] : response.headers) names += name + ";";
    // The names come out in sorted order, so the expected string does not follow the order in
    // which they are set.
    EXPECT_EQ(names, "Cache-Control;Connection;Content-type;Date;Pragma;Server;");
    EXPECT_EQ(response.headers.at("Server"), "Mirelo");
    EXPECT_EQ(response.headers.at("Cache-Control"), "no-store; no-cache; must-revalidate");
    EXPECT_TRUE(std::regex_match(response.headers.at("Date"),
                                 std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-3][0-9] "
                                            "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                                            "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] GMT")))
        << response.headers.at("Date");
}

// Numbers are rounded, as 8080.5 gives 8081. Strings may be hexadecimal or octal: "0x1F90" is 8080
// and "017" is 15. What is unreadable or outside 0 to 65535 gives 0.
TEST(DeviceMeasurementServerResource, PortReading) {
    struct Case {
        char const* json;
        std::uint16_t port;
    };
    Case const cases[] = {
        {"8080", 8080}, {"\"8080\"", 8080}, {"\" 0x1F90\"", 8080}, {"\"017\"", 15}, {"8080.5", 8081},
        {"-0.4", 0},    {"70000", 0},       {"-1", 0},             {"\"80x\"", 0},  {"null", 0},
        {"true", 1},    {"false", 0},       {"[1]", 0},            {"{}", 0},       {"\"\"", 0},
    };
    for (auto const& c : cases) {
        auto value = pocketjson::parse(c.json, pocketjson::ParseOption());
        EXPECT_EQ(readPort(value), c.port) << c.json;
    }
}

// Returns just the status line of the answer, or "none" when there was no answer. `from` lets a
// request come from another local address, which the server sees as a second device.
std::string get(std::uint16_t port, std::string const& path, char const* from = nullptr) {
    auto answer = exchange(port, {"GET " + path + " HTTP/1.1\r\n\r\n"}, 5000, from);
    return answer ? answer->substr(0, answer->find("\r\n")) : std::string("none");
}

TEST(DeviceMeasurementServer, ServesBindsAndRestarts) {
    DeviceMeasurementServer server;
    Serving serving(server);
    ASSERT_NE(serving.port, 0);
    ASSERT_TRUE(server.isRunning());
    // The page's address as the device's browser builds it: host and port.
    EXPECT_EQ(get(serving.port, "/State"), "HTTP/1.1 200 OK");
    EXPECT_EQ(get(serving.port, "/"), "HTTP/1.1 200 OK");
    EXPECT_EQ(get(serving.port, "/", "127.0.0.2"), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(get(serving.port, "/State"), "HTTP/1.1 200 OK");

    // A second start ends the first serving call with 0 and resets the page.
    std::int32_t second = -1;
    // start stops the running server first, which is what lets the join below return.
    std::thread again([&] { second = server.start(0); });
    serving.thread_.join();
    EXPECT_EQ(serving.result, 0);
    // Waits up to about a second (500 times 2 ms). The page is reset before serving begins, so the
    // binding is already gone once the server runs.
    for (int i = 0; i < 500 && !server.isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(server.page().boundClient(), "");
    std::uint16_t const port = http::listeningPort(server.control());
    // The address refused before the restart is now the first to load the page, and so gets it.
    EXPECT_EQ(get(port, "/", "127.0.0.2"), "HTTP/1.1 200 OK");
    server.stop();
    again.join();
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(server.isRunning());

    // A busy port fails at once.
    DeviceMeasurementServer other;
    Serving holder(other);
    // `other` still holds the port, so start returns the failure on this thread instead of
    // blocking to serve.
    EXPECT_EQ(server.start(holder.port), http::kServerStartFailed);
    EXPECT_FALSE(server.isRunning());
}

// Notes the reported indices and can cancel from inside a report. `server` must be set whenever
// cancelAfter is not 0, and the indices add up over several runs.
class Recorder : public IDeviceMeasurementDelegate {
public:
    void progress(std::uint32_t index, colour const& measured, std::uint32_t count) override {
        indices.push_back(index);
        lastCount = count;
        // Called on the measuring thread between two patches, so the cancel lands at an exact
        // point and the test needs no timing.
        if (cancelAfter && indices.size() == cancelAfter) server->cancelMeasurement();
    }
    std::vector<std::uint32_t> indices;
    std::uint32_t lastCount = 0;
    std::size_t cancelAfter = 0;
    DeviceMeasurementServer* server = nullptr;
};

colour rgb(double r, double g, double b) {
    colour c{};
    c.R = r;
    c.G = g;
    c.B = b;
    return c;
}

// Sets up a complete measuring scene for each test: world, display, sensor on the display, server,
// then the page that polls it. The order matters, since each step builds on the one before.
class DeviceMeasurementSequence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_file(TW_TEST_WORLD, nullptr, 0), 0);
        ASSERT_EQ(tws_add_device_display(kTablet, nullptr, 0), 0);
        ASSERT_EQ(tws_place_sensor_on_device("colorimeter", "tablet"), 0);
        ASSERT_EQ(GDOpen(20, &sensor), 0);
        serving = std::make_unique<Serving>(server);
        page = std::make_unique<FakePage>(serving->port, "/State");
    }
    void TearDown() override {
        // The polling page goes before the server it polls, and the sensor is closed last.
        page.reset();
        serving.reset();
        if (sensor) GDClose(&sensor);
    }
    DeviceMeasurementServer server;
    std::unique_ptr<Serving> serving;
    std::unique_ptr<FakePage> page;
    GDHandle sensor = nullptr;
};

TEST_F(DeviceMeasurementSequence, MeasuresWhatThePageShows) {
    std::vector<colour> patches = {rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1), rgb(0.5, 0.5, 0.5)};
    Recorder recorder;
    std::vector<colour> results;
    // Start index 1 skips the red patch. Reported indices still count from the start of the list
    // and the count stays 4, while `results` holds the three measured patches, so results[k]
    // belongs to patches[k + 1].
    ASSERT_EQ(server.measurePatches(recorder, patches, 1, sensor, 0, results), 0);
    EXPECT_EQ(recorder.indices, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(recorder.lastCount, 4u);
    ASSERT_EQ(results.size(), 3u);
    for (std::size_t k = 0; k < results.size(); ++k) {
        auto const& patch = patches[k + 1];
        double xyz[3];
        // The page shows whole steps of 255.
        auto step = [](double c) { return std::floor(c * 255 + 0.5) / 255; };
        tws_device_xyz("tablet", step(patch.R), step(patch.G), step(patch.B), xyz);
        EXPECT_NEAR(results[k].X, xyz[0], 1e-9 + 1e-6 * xyz[0]) << k;
        EXPECT_NEAR(results[k].Y, xyz[1], 1e-9 + 1e-6 * xyz[1]) << k;
        EXPECT_NEAR(results[k].Z, xyz[2], 1e-9 + 1e-6 * xyz[2]) << k;
        // The requested value comes back unrounded: 0.5 for the grey patch.
        EXPECT_EQ(results[k].G, patch.G);
    }
    EXPECT_EQ(server.page().phase(), Complete);
    EXPECT_FALSE(server.isMeasuring());
}

TEST_F(DeviceMeasurementSequence, CancelAnswersWhatWasMeasured) {
    // Five equal patches: each must still be confirmed by a fresh poll, because showing a patch
    // clears the event.
    std::vector<colour> patches(5, rgb(0.25, 0.5, 0.75));
    Recorder recorder;
    recorder.server = &server;
    recorder.cancelAfter = 2;
    std::vector<colour> results;
    // The second report cancels, that patch is still appended, and the third round stops before
    // showing anything. Hence two results and a phase that stays Measure.
    EXPECT_EQ(server.measurePatches(recorder, patches, 0, sensor, 0, results), kMeasureCancelled);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(server.page().phase(), Measure);
    EXPECT_FALSE(server.isMeasuring());
}

TEST_F(DeviceMeasurementSequence, FailuresEndTheSequence) {
    Recorder recorder;
    std::vector<colour> results;
    // With white at 8, white minus black cannot reach the required 10. The sensor is placed again
    // after each change of the display.
    ASSERT_EQ(tws_add_device_display(R"({"name": "tablet", "whiteLuminance": 8})", nullptr, 0), 0);
    ASSERT_EQ(tws_place_sensor_on_device("colorimeter", "tablet"), 0);
    EXPECT_EQ(server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results), kLowContrast);
    ASSERT_EQ(tws_add_device_display(kTablet, nullptr, 0), 0);
    ASSERT_EQ(tws_place_sensor_on_device("colorimeter", "tablet"), 0);
    // The fault meets the contrast check's first reading. The code is negative and not the
    // exempted warning, so it is handed through unchanged.
    tws_inject("GDMeasureXYZ", static_cast<std::int32_t>(0x80000020u), 1);
    EXPECT_EQ(server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results),
              static_cast<std::int32_t>(0x80000020u));
    tws_clear_faults();
    // Both runs ended in the contrast check, before the patch list was reached.
    EXPECT_TRUE(results.empty());
    // The library's warning counts as success: black reads as the zeroed record.
    tws_inject("GDMeasureXYZ", 0x80000006, 1);
    // A black reading of zero only widens the contrast, so the run goes on and measures its one
    // patch.
    EXPECT_EQ(server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results), 0);
    tws_clear_faults();
    EXPECT_EQ(results.size(), 1u);
}

// Nothing serves or polls here, so no patch is ever confirmed. That gives a quick timeout first,
// then a run that stays busy long enough to be refused a rival and be cancelled.
TEST(DeviceMeasurementSequenceAlone, PageThatNeverShowsTimesOutAndASecondRunIsRefused) {
    DeviceMeasurementServer server;
    // Three waits of 10 ms keep the timeout near 30 ms; the contrast check's black patch is the
    // one that runs out.
    server.setShowWaits(3, 10);
    Recorder recorder;
    std::vector<colour> results;
    GDHandle sensor = nullptr;
    ASSERT_EQ(tws_load_file(TW_TEST_WORLD, nullptr, 0), 0);
    ASSERT_EQ(GDOpen(20, &sensor), 0);
    EXPECT_EQ(server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results), kPatchNotShown);

    // Up to 10 seconds of waiting in 10 ms slices: the run outlasts the checks below, yet notices
    // the cancel quickly.
    server.setShowWaits(1000, 10);
    std::int32_t first = 0;
    std::thread running([&] { first = server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results); });
    // The second call must not start until the first has claimed the sequence, or it would become
    // the running one itself.
    for (int i = 0; i < 500 && !server.isMeasuring(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto const calls = tws_call_count("GDSetTargetMarker");
    // The refused call returns before using the recorder or `results`, which the running thread
    // was also given.
    EXPECT_EQ(server.measurePatches(recorder, {rgb(1, 1, 1)}, 0, sensor, 0, results), kMeasurementBusy);
    EXPECT_EQ(tws_call_count("GDSetTargetMarker"), calls);
    server.cancelMeasurement();
    // `first` is written by the other thread and may be read only after this join.
    running.join();
    EXPECT_EQ(first, kMeasureCancelled);
    GDClose(&sensor);
}

}  // namespace
}  // namespace tw7::devmeas
