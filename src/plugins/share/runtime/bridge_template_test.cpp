#include "runtime/bridge_template.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>
#include <twtest/bridge_call.h>

#include <stdexcept>
#include <vector>

namespace {

using pocketjson::Value;

// Keeps the request lines instead of writing them.
struct RecordingLogger {
    static RecordingLogger& Instance() {
        static RecordingLogger instance;
        return instance;
    }
    void logResult(std::string const& uri, std::string const& method, BridgeResult const& result) {
        int32_t level = 0;
        lines.push_back(tw7::requestLogLine(uri, method, result, &level));
    }
    std::vector<std::string> lines;
};

class Params : public tw7::LoggableBridgeTemplate<RecordingLogger> {
public:
    Params() : LoggableBridgeTemplate(std::string(tw7::kPluginUriPrefix) + "/GA4Params") {}
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK(Value("params")); }
    BridgeResult Put(BridgeData const& request) override {
        if (request.data.isString()) throw std::runtime_error("not a number");
        return BridgeResultOK(request.data);
    }
};

class Suppress : public tw7::MonitorBridgeTemplate<RecordingLogger> {
public:
    BridgeResult Get(char const* serial, char const* product, BridgeData const&) override {
        uri += "/PanelSaverSuppress";
        Value value;
        value["serial"] = serial;
        value["product"] = product;
        return BridgeResultOK(value);
    }
};

class Named : public tw7::MonitorBridgeTemplate<RecordingLogger> {
public:
    Named() : MonitorBridgeTemplate(tw7::kPluginUriPrefix, "/Named") {}
    BridgeResult Put(char const*, char const*, BridgeData const&) override { return BridgeResultOK(Value(1)); }
};

template <class R>
twtest::BridgeAnswer request(char const* settings, char const* params, char const* data = "") {
    R resource;
    return twtest::bridge_collect(BridgeHelperGetResponse, resource(settings, params, "{}", data));
}

std::string lastLine() { return RecordingLogger::Instance().lines.back(); }

TEST(PluginTemplates, LoggedResourceDispatchesAndLogsEveryOutcome) {
    struct Case {
        char const* settings;
        char const* data;
        int status;
        char const* answer;
        char const* line;
    } const cases[] = {
        {R"({"method":"GET"})", "", 200, R"({"error":null,"value":"params"})",
         "statusCode:200\tmethod:GET\turi:/tw7/GA4Params\tmsg:Success"},
        {R"({"method":"pUt"})", "7", 200, R"({"error":null,"value":7})",
         "statusCode:200\tmethod:PUT\turi:/tw7/GA4Params\tmsg:Success"},
        {R"({"method":"patch"})", "", 200, R"({"error":null,"value":"params"})",
         "statusCode:200\tmethod:GET\turi:/tw7/GA4Params\tmsg:Success"},
        {"", "", 200, R"({"error":null,"value":"params"})",
         "statusCode:200\tmethod:GET\turi:/tw7/GA4Params\tmsg:Success"},
        {R"({"method":"post"})", "", 405,
         R"({"error":{"message":"POST method is not allowed.","name":"MethodError"},"value":null})",
         "statusCode:405\tmethod:POST\turi:/tw7/GA4Params\terr:MethodError\tmsg:POST method is not allowed."},
        {R"({"method":"PUT"})", "text", 500,
         R"({"error":{"message":"Unknown error occurred.","name":"UnknownError"},"value":null})",
         "statusCode:500\tmethod:PUT\turi:/tw7/GA4Params\terr:UnknownError\tmsg:Unknown error occurred."},
    };
    for (auto const& c : cases) {
        twtest::BridgeAnswer const answer = request<Params>(c.settings, "{}", c.data);
        EXPECT_EQ(answer.status, c.status) << c.settings;
        EXPECT_EQ(answer.text, c.answer) << c.settings;
        EXPECT_EQ(lastLine(), c.line);
    }
}

TEST(PluginTemplates, MonitorResourceTakesTheIdentityFromParams) {
    twtest::BridgeAnswer answer = request<Suppress>(R"({"method":"GET"})", R"({"serial":123,"product":"CG1"})");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.text, R"({"error":null,"value":{"product":"CG1","serial":"123"}})");
    EXPECT_EQ(lastLine(), "statusCode:200\tmethod:GET\turi:/tw7/Monitors/CG1/123/PanelSaverSuppress\tmsg:Success");

    answer = request<Suppress>(R"({"method":"GET"})", R"({"serial":"S1"})");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.text, R"({"error":{"message":"URI must contain 'product' and 'serial' params.",)"
                           R"("name":"BadRequestError"},"value":null})");
    EXPECT_EQ(lastLine(), "statusCode:400\tmethod:GET\turi:/tw7/Monitors//S1\terr:BadRequestError"
                          "\tmsg:URI must contain 'product' and 'serial' params.");

    answer = request<Suppress>(R"({"method":"GET"})", "[1]");
    EXPECT_EQ(answer.status, 400);

    // An identity with a NUL would name another monitor once it is a C string.
    for (char const* params : {R"({"serial":"S1\u0000x","product":"CG1"})", R"({"serial":"S1","product":"CG1\u0000"})"}) {
        answer = request<Suppress>(R"({"method":"GET"})", params);
        EXPECT_EQ(answer.status, 400) << params;
        EXPECT_EQ(answer.text, R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})")
            << params;
    }

    struct Case {
        char const* method;
        char const* message;
    } const refused[] = {{"POST", "POST is not allowed."}, {"PUT", "PUT is not allowed."},
                         {"DELETE", "DELETE is not allowed."}};
    for (auto const& c : refused) {
        answer = request<Suppress>(twtest::bridge_settings(c.method).c_str(), R"({"serial":"S","product":"P"})");
        EXPECT_EQ(answer.status, 405) << c.method;
        EXPECT_EQ(answer.text,
                  std::string(R"({"error":{"message":")") + c.message + R"(","name":"MethodError"},"value":null})");
        EXPECT_EQ(lastLine(), std::string("statusCode:405\tmethod:") + c.method +
                                  "\turi:/tw7/Monitors/P/S\terr:MethodError\tmsg:" + c.message);
    }

    answer = request<Named>(R"({"method":"PUT"})", R"({"serial":"S","product":"P"})");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(lastLine(), "statusCode:200\tmethod:PUT\turi:/tw7/Monitors/P/S/Named\tmsg:Success");
    answer = request<Named>(R"({"method":"GET"})", R"({"serial":"S","product":"P"})");
    EXPECT_EQ(answer.status, 405);
    EXPECT_EQ(answer.text, R"({"error":{"message":"GET is not allowed.","name":"MethodError"},"value":null})");
}

}  // namespace
