// The module as the shell calls it: the built library opened by file name,
// the four request texts, the world's monitors, and the request lines in a
// real log file of the logging library from the registry's exports folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pocketjson/parser.h"
#include "monitor/monitor_capability.h"
#include "runtime/decrypt.h"
#include "runtime/logger.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_harness.h"

namespace {

// The module name as its log lines are looked up by; the library file adds the lib prefix and the
// _x64.so ending to it.
constexpr char kModule[] = "tw7SyncAdjustmentInformation";
// The request lines expected below and the document of configuredDocument spell this serial and
// product out as literals, so a change here has to be made there too.
constexpr char kSerial[] = "83240001";
constexpr char kProduct[] = "TW3240H";

// What a call gave back. A status of 0 means the library returned no answer at all, so any
// comparison with an HTTP status then fails without the body being touched.
struct Answer {
    int status = 0;
    pocketjson::Value body;
    std::string name() const { return body["error"]["name"].toString(); }
    std::string message() const { return body["error"]["message"].toString(); }
};

// Shares one environment, one logger and one opened library among the tests of a suite, while
// SetUp loads the world afresh for each test. A derived fixture is a suite of its own for the test
// framework, so the suite functions run again for it and fill the same static pointers anew after
// the earlier teardown has deleted their objects.
class SyncModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new twtest::PluginEnvironment;
        env_->linkExports(TW_BIN_DIR, {"libinkprint_x64.so", "libmtk_x64.so"});
        logger_ = new tw7::LoggerBase("tw7SyncTest");
        std::filesystem::create_directories(logFolder());
        logger_->setOutputDirectory(logFolder(), "tw7");
        // The lines for successful requests are expected at debug level, so a coarser level here
        // would drop them and fail the tests that look for them.
        logger_->setOutputLevel(tw7::kLogDebug);
        module_ = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7SyncAdjustmentInformation_x64.so");
    }
    static void TearDownTestSuite() {
        // Output is turned away from the folder before anything is deleted. The environment goes
        // last because it was made first and the log folder lies at a path it hands out.
        logger_->setOutputDirectory("", "");
        delete module_;
        delete logger_;
        delete env_;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls into a
        // library that did not open.
        ASSERT_TRUE(module_->ok());
        std::ifstream in(TW_TEST_WORLD);
        std::stringstream world;
        world << in.rdbuf();
        char error[512] = {};
        ASSERT_EQ(tws_load_text(world.str().c_str(), error, sizeof error), 0) << error;
        // A fault injected by an earlier test must not hit this one.
        tws_clear_faults();
    }
    static std::string logFolder() { return env_->path("log"); }

    static Answer call(char const* resource, char const* method, std::string const& params,
                       std::string const& data = "") {
        Answer a;
        auto raw = module_->call(resource, method, params, "", data);
        // Returning the untouched Answer turns a missing reply into status 0, which the caller's
        // own check then reports with its context.
        if (!raw) return a;
        a.status = raw->status;
        a.body = pocketjson::parse(raw->text, pocketjson::ParseOption());
        return a;
    }
    // The module's lines so far, and how many there were before.
    static std::vector<std::string> lines() {
        // Lines the logger still holds have to reach the file before it is read back, or the
        // newest request could be missing.
        logger_->sync();
        return twtest::moduleLogLines(logFolder(), kModule);
    }
    // Text and level must stand in the same line. The level is matched together with its tab and
    // field name, for example "\t_l:error", so the word error elsewhere in a message does not
    // count.
    static bool logged(std::string const& text, char const* level) {
        for (auto const& line : lines())
            if (line.find(text) != std::string::npos && line.find(std::string("\t_l:") + level) != std::string::npos)
                return true;
        return false;
    }

    static inline twtest::PluginEnvironment* env_ = nullptr;
    static inline tw7::LoggerBase* logger_ = nullptr;
    static inline twtest::BridgeLibrary* module_ = nullptr;
};

// Comes out as {"serial": "83240001", "product": "TW3240H"}, the complete parameters of the
// world's monitor.
std::string const kMonitor = std::string(R"({"serial": ")") + kSerial + R"(", "product": ")" + kProduct + "\"}";

TEST_F(SyncModule, MethodsAndMonitorParamsAsTheShellSendsThem) {
    // One request with its expected answer and log line. The line is matched as a substring, so a
    // row may give just the part that matters. A missing parameter leaves its place in the logged
    // address empty: without a serial it ends in "TW3240H/", without a product it holds
    // "//83240001".
    struct Case {
        char const* resource;
        char const* method;
        std::string params;
        int status;
        char const* message;
        char const* logged;  // the request line
    } const cases[] = {
        {"Monitor_MonitorInfoXML", "GET", R"({"product": "TW3240H"})", 400,
         "URI must contain 'product' and 'serial' params.",
         "statusCode:400\tmethod:GET\turi:/tw7/Monitors/TW3240H/\terr:BadRequestError"},
        {"Monitor_MonitorInfoXML_Apply", "POST", R"({"serial": "83240001"})", 400,
         "URI must contain 'product' and 'serial' params.",
         "statusCode:400\tmethod:POST\turi:/tw7/Monitors//83240001\terr:BadRequestError"},
        {"Monitor_MonitorInfoXML", "DELETE", kMonitor, 405, "DELETE is not allowed.",
         "statusCode:405\tmethod:DELETE\turi:/tw7/Monitors/TW3240H/83240001\terr:MethodError\tmsg:DELETE is not allowed."},
        {"Monitor_MonitorInfoXML", "POST", kMonitor, 405, "POST is not allowed.", "err:MethodError\tmsg:POST is not"},
        {"Monitor_MonitorInfoXML_Apply", "GET", kMonitor, 405, "GET is not allowed.",
         "statusCode:405\tmethod:GET\turi:/tw7/Monitors/TW3240H/83240001\terr:MethodError\tmsg:GET is not allowed."},
        {"Monitor_MonitorInfoXML_Apply", "PUT", kMonitor, 405, "PUT is not allowed.", "msg:PUT is not allowed."},
        {"Monitor_MonitorInfoXML_Apply", "DELETE", kMonitor, 405, "DELETE is not allowed.", "msg:DELETE is not allowed."},
        // Any other method is a GET, and logged as one.
        {"Monitor_MonitorInfoXML_Apply", "Patch", kMonitor, 405, "GET is not allowed.",
         "statusCode:405\tmethod:GET\turi:/tw7/Monitors/TW3240H/83240001\terr:MethodError\tmsg:GET is not"},
    };
    // The expectations are not fatal, so one wrong row does not hide the rows after it; the
    // resource, method or line text printed with a failure tells which row it was.
    for (auto const& c : cases) {
        Answer const a = call(c.resource, c.method, c.params);
        EXPECT_EQ(a.status, c.status) << c.resource << " " << c.method;
        EXPECT_EQ(a.message(), c.message) << c.resource << " " << c.method;
        EXPECT_TRUE(logged(c.logged, "error")) << c.logged;
    }
    // No monitor was asked anything.
    EXPECT_EQ(tws_call_count("MmCtrlFSGetCalDataSize"), 0u);
}

// Covers three reads: a monitor without a document, a monitor that is not in the world, and one
// whose data read fails. The first two are successes for the caller, the last an error that
// carries the monitor's code.
TEST_F(SyncModule, ReadsTheMonitorAndLogsTheOutcome) {
    // A fresh single-slot monitor holds no document: the null document.
    Answer const fresh = call("Monitor_MonitorInfoXML", "GET", kMonitor);
    EXPECT_EQ(fresh.status, 200);
    EXPECT_TRUE(fresh.body["value"].isNull());
    EXPECT_TRUE(fresh.body["error"].isNull());
    EXPECT_TRUE(logged("statusCode:200\tmethod:GET\turi:/tw7/Monitors/TW3240H/83240001/MonitorInfoXML\tmsg:Success",
                       "debug"));
    // Having no document still leaves a trace: this info line is written in addition to the debug
    // line that reports success.
    EXPECT_TRUE(logged("msg:XMLError.", "info"));

    // A serial given as a number is its text; a monitor the world lacks
    // answers no slot size, and so keeps no document.
    Answer const numbered = call("Monitor_MonitorInfoXML", "GET", R"({"serial": 123, "product": "TW3240H"})");
    EXPECT_EQ(numbered.status, 200);
    EXPECT_TRUE(logged("uri:/tw7/Monitors/TW3240H/123/MonitorInfoXML\tmsg:Success", "debug"));

    // A failed monitor read keeps its code, in the line too.
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "calibrationDataSlots", TWS_MODE_MONITOR,
                              std::vector<double>{1024, 1}.data(), 2),
              0);
    // The slot setting above gives the monitor a slot size, so the read gets past the size query
    // and reaches the data call that is made to fail here. The code is cast because the call takes
    // a signed value; the log shows the same bits in hexadecimal, as 80000000.
    tws_inject("MmCtrlFSGetCalDataData", static_cast<int32_t>(0x80000000u), 1);
    Answer const failed = call("Monitor_MonitorInfoXML", "GET", kMonitor);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.name(), "MonitorMmError");
    // The answer names the failed operation in its reason, whereas the log line below has just
    // "Failed." as its message and adds the code.
    EXPECT_EQ(failed.body["error"]["reason"].toString(), "Failed to get MonitorInfoXML.");
    EXPECT_TRUE(logged("statusCode:500\tmethod:GET\turi:/tw7/Monitors/TW3240H/83240001/MonitorInfoXML"
                       "\terr:MonitorMmError\tmsg:Failed.\tcode:80000000",
                       "error"));
}

// Two monitors of one model: A holds a configured document; the page reads
// it from A, stores it into B and applies it there. B's colour modes and
// schedule, read through the monitor bridge, are then A's.
class SyncTwoMonitors : public SyncModule {
protected:
    // Differs from kSerial while the product stays the same, which is what makes the two separate
    // monitors of one model.
    static constexpr char kSerialB[] = "83240009";

    void SetUp() override {
        // The base goes first: it loads the world that the second monitor is then added to.
        SyncModule::SetUp();
        // B is the world's first monitor with nothing but the serial replaced.
        pocketjson::Value b = worldMonitor();
        b["serial"] = kSerialB;
        char error[512] = {};
        ASSERT_EQ(tws_add_monitor(b.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error), 0) << error;
        // Both get identical settings, so a later difference between them does not stem from this
        // preparation.
        for (char const* serial : {kSerial, kSerialB}) prepare(serial);
        // The plug-in data the apply reads: capability entries and standard values.
        std::string const registry = env_->registryFolder();
        std::string const capability = R"({"TW3240H": {}})";
        // The capability file is written encrypted, under the same name that is given to the
        // encryption, while the two standard value files below are plain JSON. Its entry for the
        // product is an empty object.
        std::vector<uint8_t> const sealed =
            tw7::encryptDataFile("MonitorCapability", std::vector<uint8_t>(capability.begin(), capability.end()));
        twtest::write_file(registry + "/" + tw7::monitor::kCapabilityFolder + "/MonitorCapability",
                           std::string(sealed.begin(), sealed.end()));
        twtest::write_file(registry + "/html/data/ColorStandardValue.json", "{}");
        twtest::write_file(registry + "/html/data/StandardValueTargetSetting.json", "{}");
        // Set-up ends with the simulator's faults cleared once more, after the monitors have been
        // added and configured.
        tws_clear_faults();
    }

    // Reads the world file again and returns the monitor by value, because the parsed document is
    // a temporary that ends with the return statement.
    static pocketjson::Value worldMonitor() {
        std::ifstream in(TW_TEST_WORLD);
        std::stringstream text;
        text << in.rdbuf();
        return pocketjson::parse(text.str(), pocketjson::ParseOption())["monitors"][0];
    }

    // Five slots, a key lock, and the fifth-generation self-calibration
    // with the second-form schedule only.
    static void prepare(char const* serial) {
        // A fatal assertion in here leaves just the lambda, so the remaining settings are still
        // tried. The test counts as failed all the same, and its body does not run.
        auto set = [&](char const* key, std::vector<double> const& values) {
            ASSERT_EQ(tws_set_setting(serial, kProduct, key, TWS_MODE_MONITOR, values.data(), uint32_t(values.size())), 0)
                << key;
        };
        set("calibrationDataSlots", {16384, 5});
        set("keyLockState", {1});
        set("selfTargetPairing", {0, 1, 2, 3});
        set("selfTargetIndex", {0});
        set("selfTargetEnable", {0});
        set("calibrationExecutionTime", {0});
        set("usageTime", {1234, 5});
        set("selfCalLUTSize", {256});
        set("systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
        for (char const* feature : {"SystemChromaticity", "SelfCalibration", "SelfCalibrationV5", "SelfCalibrationScheduleV2", "SelfNextSchedule"})
            tws_set_supported(serial, kProduct, feature, 1);
    }

    static std::string params(char const* serial) {
        return std::string(R"({"serial": ")") + serial + R"(", "product": ")" + kProduct + "\"}";
    }
    // JSON values are compared in the tests as their serialized text, which also makes a failure
    // readable.
    static std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

    // Builds a mode's target around a setting given as JSON text. The profile policy is part of
    // the common base because the document check requires one, and the name is used for modeName
    // as well.
    static pocketjson::Value target(char const* name, char const* setting) {
        pocketjson::Value t = pocketjson::parse(R"({"protection": false, "profileUpdateRule": "Everytime",
            "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": false}})",
                                                pocketjson::ParseOption());
        t["name"] = name;
        t["modeName"] = name;
        t["targetSetting"] = pocketjson::parse(setting, pocketjson::ParseOption());
        return t;
    }

    // A document for monitor A with four modes: one Standard, one SyncSignal and two Calibration,
    // plus a weekly self-calibration for Tuesday at 6:45. The modes carry no calibrationResult,
    // which the check allows as long as the key is absent.
    static pocketjson::Value configuredDocument() {
        pocketjson::Value doc = pocketjson::parse(R"({"syncID": "", "sensorList": {}, "templateName": "Studio",
          "monitorInformation": {"id": "TW3240H_83240001", "serial": "83240001", "product": "TW3240H",
            "applyingTargets": [], "managementPolicy": {"type": "SelfCalibration", "schedule": {"type": "Weekly",
            "weekday": "Tuesday", "hour": 6, "minute": 45, "executeTiming": "PowerSave"}}}})",
                                                  pocketjson::ParseOption());
        // Shared by Print and Proof, so those two modes differ in their names alone.
        char const* calibration = R"({"modeType": "Calibration", "brightness": {"type": "Candela", "value": 110},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 5000},
            "gamma": {"type": "Gamma", "value": 1.8}, "gamut": {"type": "Native", "clipping": false},
            "calibrationPolicy": "FixedGamma", "optimizeForLimited109": false})";
        pocketjson::Value modes(pocketjson::Type::Array);
        pocketjson::Value m(pocketjson::Type::Object);
        m["enable"] = true;
        m["name"] = "Photo";
        m["target"] = target("Photo", R"({"modeType": "Standard", "brightness": {"type": "Candela", "value": 90},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Native"}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}})");
        modes.push_back(m);
        // The same object is reused for the following modes: name and target are overwritten, and
        // enable stays true.
        m["name"] = "Video";
        m["target"] = target("Video", R"({"modeType": "SyncSignal", "brightness": {"type": "SyncSignal"},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Native"}, "gamma": {"type": "SyncSignal"},
            "gamut": {"type": "SyncSignal", "clipping": false}})");
        // Serializing and parsing again gives the array a value of its own, which the later
        // assignments to m cannot reach.
        modes.push_back(pocketjson::parse(text(m), pocketjson::ParseOption()));
        m["name"] = "Print";
        m["target"] = target("Print", calibration);
        modes.push_back(pocketjson::parse(text(m), pocketjson::ParseOption()));
        m["name"] = "Proof";
        m["target"] = target("Proof", calibration);
        modes.push_back(pocketjson::parse(text(m), pocketjson::ParseOption()));
        doc["modes"] = modes;
        return doc;
    }

    // Wraps the document in the request body of an apply, with an empty object as checking data.
    // The serial given here goes into the parameters and picks the monitor; the document's own
    // serial is left as it is and may name another one.
    static Answer apply(char const* serial, pocketjson::Value const& document) {
        pocketjson::Value data;
        data["applyingData"] = document;
        data["checkingData"] = pocketjson::Value(pocketjson::Type::Object);
        return call("Monitor_MonitorInfoXML_Apply", "POST", params(serial), text(data));
    }

    // Reads a monitor's state through a different library, so the result of an apply is not judged
    // by the module under test. That library is opened at the first call and kept for later ones.
    // No answer gives a null value; a status other than 200 is recorded as a failure, yet the
    // value is still returned.
    static pocketjson::Value pepper(char const* resource, char const* serial) {
        static twtest::BridgeLibrary const library(TW_BIN_DIR, "libpepper_x64.so");
        auto const answer = library.call(resource, "GET", params(serial), "", "");
        if (!answer) return pocketjson::Value();
        EXPECT_EQ(answer->status, 200) << resource << " " << answer->text;
        return pocketjson::parse(answer->text, pocketjson::ParseOption())["value"];
    }
};

// Follows the document along its whole path: applied and stored on A, stored again unchanged, read
// back, stored into B and applied there. B's names and schedule are taken before and after its
// apply and compared with A's.
TEST_F(SyncTwoMonitors, DocumentOfAAppliedOnB) {
    pocketjson::Value const configured = configuredDocument();
    Answer const onA = apply(kSerial, configured);
    ASSERT_EQ(onA.status, 200) << text(onA.body).substr(0, 300);
    Answer const stored = call("Monitor_MonitorInfoXML", "PUT", params(kSerial), text(configured));
    ASSERT_EQ(stored.status, 200) << text(stored.body);

    // Stored again unchanged: no slot is written, each says so in the log.
    auto matched = [] {
        std::size_t n = 0;
        for (auto const& line : lines())
            if (line.find("msg:Cache Hash is matched") != std::string::npos && line.find("\t_l:info") != std::string::npos)
                ++n;
        return n;
    };
    // The log keeps growing during the suite, so the lines that were already there are counted
    // first and just the increase is checked.
    std::size_t const before = matched();
    // The zero expected below is about the second store alone; the writes of the first must not be
    // counted in.
    tws_clear_faults();
    ASSERT_EQ(call("Monitor_MonitorInfoXML", "PUT", params(kSerial), text(configured)).status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
    // One line for each of the five slots set up in prepare, whether or not the document needs
    // them all.
    EXPECT_EQ(matched(), before + 5);

    Answer const fromA = call("Monitor_MonitorInfoXML", "GET", params(kSerial));
    ASSERT_EQ(fromA.status, 200);
    // From here on the copy read from the monitor is used instead of the configured document, so
    // what reaches B has been through A's slots.
    pocketjson::Value document = fromA.body["value"];
    ASSERT_TRUE(document.isObject()) << text(fromA.body);
    EXPECT_EQ(document["monitorInformation"]["serial"].toString(), kSerial);
    // What the page adds before it stores the document into B.
    document["sensorList"] = pocketjson::Value(pocketjson::Type::Object);
    if (!document["monitorInformation"].hasKey("applyingTargets"))
        document["monitorInformation"]["applyingTargets"] = pocketjson::Value(pocketjson::Type::Array);
    Answer const intoB = call("Monitor_MonitorInfoXML", "PUT", params(kSerialB), text(document));
    ASSERT_EQ(intoB.status, 200) << text(intoB.body);
    EXPECT_TRUE(call("Monitor_MonitorInfoXML", "GET", params(kSerialB)).body["value"].isObject());

    // Taken after the store but before the apply, so the inequalities at the end show that B's
    // state changed after this point.
    pocketjson::Value const namesBefore = pepper("ModeName", kSerialB);
    pocketjson::Value const scheduleBefore = pepper("SelfCalibrationSchedule", kSerialB);
    // The page sends no result it does not have (a null one is refused).
    if (document["standardModeCalibrationResult"].isNull()) document.erase("standardModeCalibrationResult");
    // The document still names A as its monitor; B is chosen by the parameters.
    Answer const onB = apply(kSerialB, document);
    ASSERT_EQ(onB.status, 200) << text(onB.body).substr(0, 300);
    EXPECT_EQ(onB.body["value"]["modes"].size(), 4u);

    pocketjson::Value const namesA = pepper("ModeName", kSerial);
    // Modes are numbered from 0 in the order of the document's array, so Photo, first in the list,
    // is mode 0 and Proof is mode 3.
    EXPECT_EQ(text(namesA), R"([{"mode":0,"name":"Photo"},{"mode":1,"name":"Video"},{"mode":2,"name":"Print"},)"
                            R"({"mode":3,"name":"Proof"}])");
    EXPECT_EQ(text(pepper("ModeName", kSerialB)), text(namesA));
    pocketjson::Value const scheduleA = pepper("SelfCalibrationSchedule", kSerial);
    // Without this, two missing schedules would compare equal below and the test would pass with
    // nothing applied.
    EXPECT_FALSE(scheduleA.isNull());
    EXPECT_EQ(text(pepper("SelfCalibrationSchedule", kSerialB)), text(scheduleA));
    // Both were B's own before the apply.
    EXPECT_NE(text(namesBefore), text(namesA));
    EXPECT_NE(text(scheduleBefore), text(scheduleA));
}

}  // namespace
