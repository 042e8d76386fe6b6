// The viewer resources over libabx and the desktop applications' stand-in.
#include "cmyk_test.h"

#include <memory>

#include "twtest/twtest.h"

namespace {

using namespace cmyktest;

class CmykViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().ok());
        char error[256] = {};
        ASSERT_EQ(desk_load_text(R"({"pdfViewer": {"registered": true}, "productVersions": {"Acrobat.exe": "11.0.23"}})",
                                 error, sizeof error),
                  0)
            << error;
        pdf_ = env_.path("validation.pdf");
        twtest::write_file(pdf_, "%PDF-1.4\n1 0 obj << /Type /Page >> endobj\n");
    }
    twtest::PluginEnvironment env_;
    std::string pdf_;
};

TEST_F(CmykViewerTest, LaunchFindAndQuitTheViewer) {
    std::string const acrobat = R"({"appName":"Acrobat"})";
    EXPECT_EQ(text(call("CMYKViewer", "GET", acrobat).value()), R"({"isRunning":false})");
    // The stand-in's viewer runs inside the process; the desktop's process
    // list is what tells that it runs.
    auto process = std::make_unique<FakeApplication>(env_.root(), "Acrobat.exe");
    Answer const launched = call("CMYKViewer", "PUT", acrobat);
    ASSERT_EQ(launched.status, 200) << launched.text;
    EXPECT_EQ(launched.value()["version"].toInt(-1), 0x0B000001);
    Answer const found = call("CMYKViewer", "GET", acrobat);
    EXPECT_TRUE(found.value()["isRunning"].toBool(false)) << found.text;
    EXPECT_EQ(found.value()["runningVersion"].toInt(-1), launched.value()["version"].toInt(-2));
    Answer const other = call("CMYKViewer", "GET", acrobat, R"({"version":12345})");
    EXPECT_EQ(text(other.value()), R"({"isRunning":false})");
    EXPECT_EQ(call("CMYKViewer", "DELETE", acrobat).status, 200);
    EXPECT_FALSE(viewerState()["running"].toBool(true));
    process.reset();
    Answer const again = call("CMYKViewer", "DELETE", acrobat);
    EXPECT_EQ(again.status, 500);
    EXPECT_EQ(again.message(), "Application Quitting is failed");
    for (char const* bad : {R"({"appName":"acrobat"})", "{}"}) {
        Answer const a = call("CMYKViewer", "GET", bad);
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.message(), "Application name is invalid.");
    }
    EXPECT_EQ(call("CMYKViewer", "POST", acrobat).message(), "POST method is not allowed.");
}

TEST_F(CmykViewerTest, TheDocumentOpensOnTheMeasuringScreen) {
    ASSERT_EQ(call("CMYKViewer", "PUT", R"({"appName":"Acrobat"})").status, 200);
    Answer const opened = call("CMYKViewer_Document", "PUT", R"({"appName":"Acrobat"})",
                               R"({"path":")" + pdf_ + R"(","measScrX":1920,"measScrY":0})");
    ASSERT_EQ(opened.status, 200) << opened.text;
    pocketjson::Value const state = viewerState();
    ASSERT_EQ(state["windows"].size(), 1u) << text(state);
    EXPECT_EQ(text(state["windows"][0]["frame"]), "[1930,10,2730,610]");
    EXPECT_EQ(text(state["frame"]), "[1930,10,2730,610]");
    EXPECT_EQ(state["windows"][0]["page"].toInt(-1), 0);
    ASSERT_EQ(call("CMYKViewer_Acrobat_Document_Bounds", "PUT", "", R"({"x":10.9,"y":-0.5,"width":"300","height":true})")
                  .status,
              200);
    EXPECT_EQ(text(viewerState()["windows"][0]["frame"]), "[10,0,310,1]");
    EXPECT_EQ(call("CMYKViewer_Acrobat_Document_ZoomFitPage", "PUT").status, 200);
    EXPECT_TRUE(viewerState()["windows"][0]["zoomFit"].toBool(false));
    EXPECT_EQ(call("CMYKViewer_Document", "DELETE", R"({"appName":"Acrobat"})").status, 200);
    EXPECT_EQ(viewerState()["windows"].size(), 0u);

    Answer const missing = call("CMYKViewer_Document", "PUT", R"({"appName":"Acrobat"})",
                                R"({"path":")" + env_.path("none.pdf") + "\"}");
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.name(), "MonitorMmError");
    EXPECT_EQ(missing.reason(), "Opning document is failed");
    Answer const nobody = call("CMYKViewer_Document", "DELETE", R"({"appName":"Other"})");
    EXPECT_EQ(nobody.reason(), "Closing document is failed");
    EXPECT_EQ(nobody.code(), 2147483648);
}

}  // namespace
