#include "bridge/bridge_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "bridge/mmerror.h"
#include "bridgehelper/bridge_helper.h"

namespace {

pocketjson::Value json(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption(0)); }
std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption(0)); }

struct Answer {
    int32_t status;
    std::string text;
};

// Runs one request and collects its answer as the shell does, checking that
// the call stored exactly one answer under exactly one new identifier.
Answer request(BridgeTemplate& resource, char const* settings, char const* params = "",
               char const* query = "", char const* data = "") {
    uint32_t const before = BridgeHelperCreatePromiseID();
    uint32_t const id = resource(settings, params, query, data);
    uint32_t const after = BridgeHelperCreatePromiseID();
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(after, id + 1) << "a call must consume exactly one identifier";
    size_t length = 0;
    Answer answer{BridgeHelperGetResponse(id, nullptr, &length), {}};
    EXPECT_GT(length, 0u) << "no answer stored";
    if (length == 0)
        return answer;
    std::string buffer(length, '\0');
    EXPECT_EQ(BridgeHelperGetResponse(id, buffer.data(), &length), answer.status);
    buffer.resize(length - 1);
    answer.text = buffer;
    return answer;
}

// Answers every method with the name of the handler that ran.
struct WhichHandler : BridgeTemplate {
    BridgeResult Get(BridgeData const&) override { return BridgeResultOK("get"); }
    BridgeResult Put(BridgeData const&) override { return BridgeResultOK("put"); }
    BridgeResult Post(BridgeData const&) override { return BridgeResultOK("post"); }
    BridgeResult Delete(BridgeData const&) override { return BridgeResultOK("delete"); }
};

TEST(BridgeTemplate, MethodSelectsTheHandler) {
    struct Case {
        char const* settings;
        char const* handler;
    };
    std::vector<Case> const cases = {
        {"", "get"},
        {R"({"method":"GET"})", "get"},
        {R"({"method":"PuT"})", "put"},
        {R"({"method":"post"})", "post"},
        {R"({"method":"DELETE"})", "delete"},
        {R"({"method":" put"})", "get"},
        {R"({"method":"patch"})", "get"},
        {R"({"method":""})", "get"},
        {R"({"method":5})", "get"},
        {R"({"Method":"put"})", "get"},
        {R"(["put"])", "get"},
        {"put", "get"},
        {"\xEF\xBB\xBF{\"method\":\"post\"}", "post"},
    };
    WhichHandler resource;
    for (auto const& tc : cases) {
        Answer a = request(resource, tc.settings);
        EXPECT_EQ(a.status, 200) << tc.settings;
        EXPECT_EQ(a.text, std::string(R"({"error":null,"value":")") + tc.handler + "\"}") << tc.settings;
    }
}

// Keeps a copy of the request it was handed.
struct Spy : BridgeTemplate {
    BridgeData seen;
    BridgeResult Get(BridgeData const& r) override {
        seen = r;
        return BridgeResultOK(r.data);
    }
};

TEST(BridgeTemplate, EmptyTextsGiveNullValues) {
    Spy resource;
    Answer a = request(resource, "", "", "", "");
    EXPECT_EQ(a.text, R"({"error":null,"value":null})");
    for (auto const* v : {&resource.seen.settings, &resource.seen.params, &resource.seen.query,
                          &resource.seen.data})
        EXPECT_TRUE(v->isNull());
    EXPECT_EQ(resource.seen.rawData, "");
}

TEST(BridgeTemplate, ParsesParamsAndQuery) {
    Spy resource;
    request(resource, "", R"({"product":"CS2740","serial":"123"})", R"({"page":2})", "");
    EXPECT_EQ(resource.seen.params["product"].toString(""), "CS2740");
    EXPECT_EQ(resource.seen.query["page"].toInt(0), 2);
}

TEST(BridgeTemplate, DataTextReachesTheHandlerParsedOrAsText) {
    struct Case {
        char const* data;
        char const* value;  // what the handler sees, as JSON
    };
    std::vector<Case> const cases = {
        {"", "null"},
        {"apples", R"("apples")"},
        {R"("quoted")", R"("quoted")"},
        {"42", "42"},
        {"null", R"("null")"},
        {"5 apples", "5"},
        {"true", "true"},
        {R"({"b":[1,2],"a":{}})", R"({"a":{},"b":[1,2]})"},
        {"\xEF\xBB\xBF[1]", "[1]"},
    };
    Spy resource;
    for (auto const& tc : cases) {
        Answer a = request(resource, "", "", "", tc.data);
        EXPECT_EQ(a.text, std::string(R"({"error":null,"value":)") + tc.value + "}") << tc.data;
        EXPECT_EQ(resource.seen.rawData, tc.data);
    }
}

// Answers every method with the data it saw and notes that a handler ran.
struct Ran : BridgeTemplate {
    bool ran = false;
    BridgeResult seen(BridgeData const& r) {
        ran = true;
        return BridgeResultOK(r.data);
    }
    BridgeResult Get(BridgeData const& r) override { return seen(r); }
    BridgeResult Put(BridgeData const& r) override { return seen(r); }
    BridgeResult Post(BridgeData const& r) override { return seen(r); }
    BridgeResult Delete(BridgeData const& r) override { return seen(r); }
};

TEST(BridgeTemplate, DataCutShortInsideAContainerIsRefusedBeforeTheHandler) {
    std::string const deep = std::string(100000, '[') + std::string(100000, ']');
    char const* const refused[] = {"{", R"({"ids")", R"({"ids":[1,2)", "[1,", R"({"a":{"b":)", "[\"x"};
    for (char const* data : refused) {
        Ran resource;
        Answer a = request(resource, R"({"method":"DELETE"})", "", "", data);
        EXPECT_EQ(a.status, 400) << data;
        EXPECT_EQ(a.text, R"({"error":{"message":"Request data ends inside an object or array.",)"
                          R"("name":"BadRequestError"},"value":null})") << data;
        EXPECT_FALSE(resource.ran) << data;
    }
    Ran resource;
    EXPECT_EQ(request(resource, "", "", "", deep.c_str()).status, 400);
    EXPECT_FALSE(resource.ran);
    // A whole container followed by other text reaches the handler, as "5 apples" does.
    Answer a = request(resource, "", "", "", R"({"ids":[1]} tail)");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.text, R"({"error":null,"value":{"ids":[1]}})");
}

TEST(BridgeTemplate, DefaultHandlersAnswer405ByMethod) {
    struct Case {
        char const* method;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"get", "GET method is not allowed."},
        {"put", "PUT method is not allowed."},
        {"post", "POST method is not allowed."},
        {"delete", "DELETE method is not allowed."},
        {"patch", "GET method is not allowed."},
    };
    BridgeTemplate resource;
    for (auto const& tc : cases) {
        std::string const settings = std::string(R"({"method":")") + tc.method + "\"}";
        Answer a = request(resource, settings.c_str());
        EXPECT_EQ(a.status, 405) << tc.method;
        EXPECT_EQ(a.text, std::string(R"({"error":{"message":")") + tc.message +
                              R"(","name":"MethodError"},"value":null})");
    }
}

// GET runs the given handler.
struct Handler : BridgeTemplate {
    std::function<BridgeResult()> handle;
    BridgeResult Get(BridgeData const&) override { return handle(); }
};

BridgeResultError errorWithDetail() {
    BridgeError error("LockError", "Monitor is locked.");
    error.value = json(R"({"owner":"agent","name":"dropped","message":"dropped"})");
    return BridgeResultError(409, error);
}

TEST(BridgeTemplate, EveryOutcomeBecomesOneAnswer) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    char const* const unknown =
        R"({"error":{"message":"Unknown error occurred.","name":"UnknownError"},"value":null})";
    char const* const unwritable =
        R"({"error":{"message":"Answer cannot be written as JSON.","name":"InternalError"},"value":null})";
    struct Case {
        char const* label;
        std::function<BridgeResult()> handle;
        int32_t status;
        char const* text;
    };
    std::vector<Case> const cases = {
        {"value", [] { return BridgeResultOK(5); }, 200, R"({"error":null,"value":5})"},
        {"object value", [] { return BridgeResultOK(json(R"({"b":"\u00e9","a":[true]})")); }, 200,
         "{\"error\":null,\"value\":{\"a\":[true],\"b\":\"\xC3\xA9\"}}"},
        {"thrown error", [] () -> BridgeResult { throw BridgeResultError(404, "NotFoundError", "Monitor is not found."); },
         404, R"({"error":{"message":"Monitor is not found.","name":"NotFoundError"},"value":null})"},
        {"detail beside name and message", [] () -> BridgeResult { throw errorWithDetail(); }, 409,
         R"({"error":{"message":"Monitor is locked.","name":"LockError","owner":"agent"},"value":null})"},
        {"device error",
         [] () -> BridgeResult {
             brioche::BridgeCheckMmError(static_cast<MmError>(0x80000001), "Get SelfCalibration clock time.");
             return BridgeResultOK(1);
         },
         500,
         R"({"error":{"code":2147483649,"message":"Invalid argument.","name":"MmError","reason":"Get SelfCalibration clock time."},"value":null})"},
        {"bad request",
         [] () -> BridgeResult {
             BridgeCheckRequestCondition(false, "URI is invalid.");
             return BridgeResultOK(1);
         },
         400, R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})"},
        {"std exception", [] () -> BridgeResult { throw std::runtime_error("boom"); }, 500, unknown},
        {"non-std throw", [] () -> BridgeResult { throw 42; }, 500, unknown},
        {"returned error keeps its value",
         [] { return BridgeResult(BridgeStatusOK, BridgeError("Warning", "Partly done."), 3); }, 200,
         R"({"error":{"message":"Partly done.","name":"Warning"},"value":3})"},
        {"nan value", [nan] { return BridgeResultOK(nan); }, 500, unwritable},
        {"inf deep inside", [inf] {
             pocketjson::Value v = json(R"({"a":[1,{}]})");
             v["a"][1ul]["x"] = -inf;
             return BridgeResultOK(v);
         }, 500, unwritable},
        {"nan in error detail", [nan] () -> BridgeResult {
             BridgeError error("MeasureError", "Measure failed.");
             error.value["x"] = nan;
             throw BridgeResultError(500, error);
         }, 500, unwritable},
    };
    for (auto const& tc : cases) {
        SCOPED_TRACE(tc.label);
        Handler resource;
        resource.handle = tc.handle;
        Answer a = request(resource, "");
        EXPECT_EQ(a.status, tc.status);
        EXPECT_EQ(a.text, tc.text);
    }
}

// Records what the hooks saw; may throw from one of them.
struct Hooked : BridgeTemplate {
    std::vector<std::string> calls;
    int endStatus = 0;
    bool throwInBegin = false;
    void onBeginBridge(BridgeData const& r) override {
        calls.push_back("begin:" + text(r.data));
        if (throwInBegin)
            throw std::logic_error("hook failed");
    }
    void onEndBridge(BridgeData const&, BridgeResult const& result) override {
        calls.push_back("end");
        endStatus = result.statusCode;
    }
    BridgeResult Get(BridgeData const&) override {
        calls.push_back("get");
        return BridgeResultOK(std::numeric_limits<double>::infinity());
    }
};

TEST(BridgeTemplate, HooksRunAroundTheHandlerAndSeeTheFinalResult) {
    Hooked resource;
    Answer a = request(resource, "", "", "", "7");
    EXPECT_EQ(resource.calls, (std::vector<std::string>{"begin:7", "get", "end"}));
    EXPECT_EQ(resource.endStatus, 500) << "the end hook must see the status really answered";
    EXPECT_EQ(a.status, 500);
}

TEST(BridgeTemplate, ThrowingHookStillGivesOneAnswer) {
    Hooked resource;
    resource.throwInBegin = true;
    Answer a = request(resource, "");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.text, R"({"error":{"message":"Unknown error occurred.","name":"UnknownError"},"value":null})");
}

TEST(BridgeTemplate, NullTextsCountAsEmpty) {
    Spy resource;
    Answer a = request(resource, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(resource.seen.data.isNull());
}

}  // namespace

namespace {

TEST(BridgeAnswerText, RefusesToHandOnAPartialText) {
    // A subclass overriding execute bypasses its check; the writer still must
    // not store the serializer's partial output.
    int32_t status = 0;
    pocketjson::Value v = json("[1]");
    v.push_back(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(bridgeAnswerText(BridgeResultOK(v), &status),
              R"({"error":{"message":"Answer cannot be written as JSON.","name":"InternalError"},"value":null})");
    EXPECT_EQ(status, 500);

    EXPECT_EQ(bridgeAnswerText(BridgeResultError(404, "NotFoundError", "Gone."), &status),
              R"({"error":{"message":"Gone.","name":"NotFoundError"},"value":null})");
    EXPECT_EQ(status, 404);
}

}  // namespace
