// The API server under load, as other programs reach it: every request
// relayed to a page that answers at once through Api_Server_Result.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "api_resources.h"
#include "bridgehelper/bridge_helper.h"
#include "http/http_load_check.h"
#include "pocketjson/parser.h"
#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace {

using tw7::api::apiServerState;

template <class R>
twtest::BridgeAnswer call(char const* method, std::string const& data = "") {
    std::string const settings = twtest::bridge_settings(method);
    auto id = bridge_call<R>(settings.c_str(), "{}", "{}", data.c_str());
    return twtest::bridge_collect(BridgeHelperGetResponse, id);
}

// Answers each request with its own query value, so a mixed-up answer shows.
void answerAtOnce(char const* type, char const* data, void*) {
    if (std::string(type) != tw7::api::kExecEvent) return;
    pocketjson::Value const event = pocketjson::parse(data, pocketjson::ParseOption());
    std::string const answer = R"({"result": {"ctxId": ")" + event["ctxId"].toString() +
                               R"(", "statusCode": 200, "result": {"n": ")" + event["query"]["n"].toString() + "\"}}}";
    call<tw7::bridge::Api_Server_Result>("PUT", answer);
}

TEST(ApiServerLoad, AnswersEveryClientBesideHeldConnections) {
    twtest::TempDir data;
    twtest::ScopedEnv env("TINTWISE_COMMON_APPDATA_DIR", data.path().c_str());
    BridgeHelperAddEventCallback(&answerAtOnce, &data);
    tw7::http::HttpServerControl& control = apiServerState().control;
    std::atomic<bool> ended{false};
    std::thread serving([&] {
        call<tw7::bridge::Api_Server>("POST", R"({"port": 0})");
        ended = true;
    });
    std::uint16_t port = 0;
    ASSERT_TRUE(tw7::http::testing::eventually([&] {
        port = tw7::http::listeningPort(control);
        return port != 0 || ended;
    }));
    tw7::http::testing::expectServedUnderLoad(port, control.activeConnections,
                                             "GET /status?n=7 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                             [](std::string const& answer) {
                                                 return answer.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 &&
                                                        answer.find("\r\n\r\n{\"n\":\"7\"}") != std::string::npos;
                                             });
    call<tw7::bridge::Api_Server>("DELETE");
    serving.join();
    BridgeHelperRemoveEventCallback(&data);
}

}  // namespace
