// A bridge library as the shell sees it: opened by file name, resources called
// with four texts, answers collected through the helper's exports by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
using CreateId = uint32_t (*)();
using GetResponse = int32_t (*)(uint32_t, char*, size_t*);

// The result contains a slash, so dlopen opens exactly this file and does not go through the
// library search path.
std::string libPath(char const* file) { return std::string(TW_TEST_LIB_DIR) + "/" + file; }

// The helper and the bridge library must share one store of identifiers and answers: call() takes
// an identifier straight from the helper and expects the library to take the next one.
class BridgeExport : public testing::Test {
protected:
    void SetUp() override {
        helper_ = dlopen(libPath("WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
        ASSERT_NE(helper_, nullptr) << dlerror();
        fixture_ = dlopen(libPath("bridgefixture_x64.so").c_str(), RTLD_NOW);
        ASSERT_NE(fixture_, nullptr) << dlerror();
        createId_ = reinterpret_cast<CreateId>(dlsym(helper_, "BridgeHelperCreatePromiseID"));
        getResponse_ = reinterpret_cast<GetResponse>(dlsym(helper_, "BridgeHelperGetResponse"));
        ASSERT_TRUE(createId_ && getResponse_);
    }
    // GoogleTest calls this even when an ASSERT in SetUp failed, so either handle may still be
    // null.
    void TearDown() override {
        if (fixture_)
            dlclose(fixture_);
        if (helper_)
            dlclose(helper_);
    }

    struct Answer {
        int32_t status;
        std::string text;
    };

    // Makes one request and collects its answer in two steps: a null buffer yields status and
    // length and leaves the answer stored, then a real buffer receives the text and removes it. A
    // third request for the same identifier must therefore give 500 and length 0.
    Answer call(char const* resource, char const* settings, char const* params = "",
                char const* query = "", char const* data = "") {
        auto fn = reinterpret_cast<Resource>(dlsym(fixture_, resource));
        EXPECT_NE(fn, nullptr) << resource << " is not exported";
        if (!fn)
            return {0, {}};
        uint32_t const before = createId_();
        uint32_t const id = fn(settings, params, query, data);
        // Holds because nothing else takes identifiers between the two calls: if before is 7, the
        // resource must return 8.
        EXPECT_EQ(id, before + 1) << "one identifier per call";
        size_t length = 0;
        int32_t const status = getResponse_(id, nullptr, &length);
        EXPECT_GT(length, 0u) << "no answer stored";
        // At least one zeroed byte is allocated, since a failed EXPECT does not stop the function
        // and the buffer is read as a C string at the end.
        std::vector<char> buffer(length ? length : 1);
        EXPECT_EQ(getResponse_(id, buffer.data(), &length), status);
        size_t again = 0;
        EXPECT_EQ(getResponse_(id, nullptr, &again), 500) << "collecting must remove the answer";
        EXPECT_EQ(again, 0u);
        return {status, std::string(buffer.data())};
    }

    void* helper_ = nullptr;
    void* fixture_ = nullptr;
    CreateId createId_ = nullptr;
    GetResponse getResponse_ = nullptr;
};

// Texts are compared byte for byte, so member order counts. The parser's objects come out sorted
// by name: Echo is sent serial before product and answers product before serial.
TEST_F(BridgeExport, AnswersAndErrorsAsThePageReadsThem) {
    char const* const unknown =
        R"({"error":{"message":"Unknown error occurred.","name":"UnknownError"},"value":null})";
    struct Case {
        char const* resource;
        char const* settings;
        char const* params;
        char const* query;
        char const* data;
        int32_t status;
        char const* text;
    };
    // Methods without a handler give 405, but an unknown one such as PATCH runs Get. Unparsable
    // settings also mean Get, and the query "{bad" reaches the handler as an empty object; only
    // data cut short is refused with 400. The code 2147483649 is 0x80000001 written as an unsigned
    // number.
    std::vector<Case> const cases = {
        {"Five", "", "", "", "", 200, R"({"error":null,"value":5})"},
        {"Five", R"({"method":"delete"})", "", "", "", 405,
         R"({"error":{"message":"DELETE method is not allowed.","name":"MethodError"},"value":null})"},
        {"Five", R"({"method":"PATCH"})", "", "", "", 200, R"({"error":null,"value":5})"},
        {"Echo", R"({"method":"Put"})", R"({"serial":"1","product":"P"})", "{bad", "apples", 200,
         R"({"error":null,"value":{"data":"apples","handler":"put","params":{"product":"P","serial":"1"},"query":{}}})"},
        // A data text cut short inside an array never reaches the handler as a fragment.
        {"Echo", "not json", "", "", "[1,x", 400,
         R"({"error":{"message":"Request data ends inside an object or array.","name":"BadRequestError"},"value":null})"},
        {"Fail", "", "", R"({"kind":"notfound"})", "", 404,
         R"({"error":{"message":"Monitor is not found.","name":"NotFoundError"},"value":null})"},
        {"Fail", "", "", R"({"kind":"device"})", "", 500,
         R"({"error":{"code":2147483649,"message":"Invalid argument.","name":"MmError","reason":"Get SelfCalibration clock time."},"value":null})"},
        {"Fail", "", "{}", R"({"kind":"request"})", "", 400,
         R"({"error":{"message":"URI is invalid.","name":"BadRequestError"},"value":null})"},
        {"Fail", "", "", R"({"kind":"std"})", "", 500, unknown},
        {"Fail", "", "", R"({"kind":"other"})", "", 500, unknown},
        {"Fail", "", "", R"({"kind":"nan"})", "", 500,
         R"({"error":{"message":"Answer cannot be written as JSON.","name":"InternalError"},"value":null})"},
        {"Greeting", "", "", "", "", 200, R"({"error":null,"value":"hello"})"},
        {"Unbuildable", "", "", "", "", 500, unknown},
    };
    for (auto const& tc : cases) {
        SCOPED_TRACE(std::string(tc.resource) + " " + tc.settings + " " + tc.query);
        Answer a = call(tc.resource, tc.settings, tc.params, tc.query, tc.data);
        EXPECT_EQ(a.status, tc.status);
        EXPECT_EQ(a.text, tc.text);
    }
}

// The mangled name stands for BridgeTemplate::operator() with four char const* parameters.
// Changing that signature changes the name, and the lookup would then return null whether or not
// the symbol is hidden.
TEST_F(BridgeExport, ExportsOnlyItsResources) {
    // Everything but the exports is hidden, so two bridge libraries never clash.
    EXPECT_EQ(dlsym(fixture_, "_ZN14BridgeTemplateclEPKcS1_S1_S1_"), nullptr);
    // Finding an export through the same handle shows that the null above comes from the symbol
    // and not from a bad handle.
    EXPECT_NE(dlsym(fixture_, "Five"), nullptr);
}

}  // namespace
