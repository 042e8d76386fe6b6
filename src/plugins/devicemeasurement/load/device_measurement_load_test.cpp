// The device measurement server under load: pages polling the "/State"
// exchange while a patch is wanted.
#include <gtest/gtest.h>

#include "device_measurement_server.h"
#include "device_measurement_test.h"
#include "http/http_load_check.h"
#include "twtest/twtest.h"

namespace tw7::devmeas {
namespace {

TEST(DeviceMeasurementLoad, AnswersEveryPollBesideHeldConnections) {
    twtest::TempDir data;
    twtest::ScopedEnv env("TINTWISE_COMMON_APPDATA_DIR", data.path().c_str());
    // Declared before the Serving, so it is destroyed after it: the Serving's destructor stops the
    // server and joins the thread that still runs inside start().
    DeviceMeasurementServer server;
    testing::Serving serving(server);
    // The polls must be answered with this colour in 8-bit steps: 0.5 * 255 = 127.5 goes out as
    // 128 and 0.25 * 255 = 63.75 as 64.
    server.page().showColour(0.5, 0.25, 1);
    std::string const body = "128,64,255";
    http::testing::expectServedUnderLoad(
        serving.port, server.control().activeConnections,
        "POST /State HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
        [](std::string const& answer) {
            return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 &&
                   answer.find("\r\n\r\nmeasure,128,64,255") != std::string::npos;
        });
}

}  // namespace
}  // namespace tw7::devmeas
