/*
 * Checks the MonitorConfiguration element in both directions against a simulated monitor, and the
 * readers alone against small hand-written documents. The fixture writes into one shared document,
 * and the tests inspect the resulting element or hand it straight to the reader. Much of the
 * checking is about which source wins: key lock and sync-signal mapping must come from the monitor
 * even when the request says otherwise. The reader tests also fix the order of the checks, since
 * the first missing piece decides the error text.
 */
#include "xml/monitor_configuration.h"

#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

// doc_ owns every node the tests handle, root_ and the elements returned by write() included.
class MonitorConfigurations : public xml_test::XmlWorld {
protected:
    tinyxml2::XMLDocument doc_;
    tinyxml2::XMLElement* root_ = nullptr;
    void SetUp() override {
        xml_test::XmlWorld::SetUp();
        // The world's monitor has no key-lock state until one is set.
        monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "keyLockState", {0});
        root_ = doc_.NewElement("MonitorInfo");
        doc_.InsertEndChild(root_);
    }
    // Clearing the root first leaves one configuration per call, but it also frees the element
    // returned by the previous call. Don't keep that pointer across a second write().
    tinyxml2::XMLElement* write(pocketjson::Value const& request) {
        root_->DeleteChildren();
        xml::writeMonitorConfiguration(monitor_test::kSerial, monitor_test::kProduct, request, root_);
        return root_->FirstChildElement("MonitorConfiguration");
    }
    // The marker keeps a missing element apart from one with empty text.
    std::string child(tinyxml2::XMLElement const* e, char const* name) {
        tinyxml2::XMLElement const* c = e->FirstChildElement(name);
        return c ? xml::XmlUtil::toString(xml::elementText(c)) : "<absent>";
    }
};

TEST_F(MonitorConfigurations, Written) {
    // The request is deliberately loose: a number as name and the string "true" as flag are both
    // accepted. Its keyLock "Color" must have no effect, so KeyLock stays the monitor's 0.
    tinyxml2::XMLElement* mc = write(json(R"({"templateName":5,"isSelfStandardCalibrationEnable":"true","keyLock":"Color",
        "modes":[{}],"syncSignalV2Settings":{"enabled":true}})"));
    EXPECT_STREQ(mc->Attribute("Version"), "3");
    EXPECT_STREQ(mc->Attribute("MinorVersion"), "1");
    EXPECT_EQ(child(mc, "Name"), "5");
    EXPECT_EQ(child(mc, "Model"), monitor_test::kProduct);
    EXPECT_EQ(child(mc, "Serial"), monitor_test::kSerial);
    EXPECT_EQ(child(mc, "StandardModeCalibration"), "1");
    EXPECT_EQ(child(mc, "KeyLock"), "0");
    // The monitor has no sync-signal V2 settings, whatever the request holds.
    EXPECT_EQ(child(mc, "SyncSignalV2"), "<absent>");
    // Element order is part of the stored form, so the names are compared as a sequence.
    std::vector<std::string> order;
    for (auto const* e = mc->FirstChildElement(); e; e = e->NextSiblingElement()) order.push_back(e->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Name", "Model", "Serial", "ColorModeSettings", "SelfCalibrationSchedule",
                                               "StandardModeCalibration", "KeyLock"}));

    // A null name and a missing one give the same empty element, while a boolean is written as its
    // text.
    for (auto const& [name, text] : std::vector<std::pair<char const*, char const*>>{
             {R"({"templateName":null})", ""}, {"{}", ""}, {R"({"templateName":true})", "true"}})
        EXPECT_EQ(child(write(json(name)), "Name"), text);
    // The string "yes" does not count as true, unlike "true" above.
    for (auto const& [flag, text] : std::vector<std::pair<char const*, char const*>>{
             {R"({"isSelfStandardCalibrationEnable":"yes"})", "0"}, {R"({"isSelfStandardCalibrationEnable":0.0})", "0"}})
        EXPECT_EQ(child(write(json(flag)), "StandardModeCalibration"), text);
}

TEST_F(MonitorConfigurations, KeyLockFromTheMonitor) {
    monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "keyLockState", {10});
    // The request says "Off" while the monitor reports 10; the stored number is 10 and it reads
    // back as "Child".
    tinyxml2::XMLElement* mc = write(json(R"({"keyLock":"Off","modes":[{}]})"));
    EXPECT_EQ(child(mc, "KeyLock"), "10");
    pocketjson::Value out;
    ASSERT_EQ(errorText([&] { xml::readMonitorConfiguration(out, monitor_test::kSerial, monitor_test::kProduct, mc); }), "none");
    EXPECT_EQ(out["keyLock"].toString(""), "Child");
    EXPECT_EQ(out["product"].toString(""), monitor_test::kProduct);
    EXPECT_EQ(out["serial"].toString(""), monitor_test::kSerial);
    EXPECT_EQ(out["colorModeSettings"].size(), 1u);
    EXPECT_EQ(text(out["managementPolicy"]), R"({"type":"None"})");

    // A monitor that cannot answer produces no document.
    tws_inject("MmCtrlGetKeyLockState", monitor_test::kFailed, 1);
    // The key lock is asked after several children have been written, so the exception has to stop
    // the whole write.
    EXPECT_EQ(errorText([&] { write(json("{}")); }), "500 MonitorMmError: Failed.");
}

TEST(MonitorConfigurationReader, Documents) {
    EXPECT_EQ(xml::keyLockText(3), "Off");
    EXPECT_EQ(xml::keyLockText(1), "Color");
    EXPECT_EQ(xml::keyLockText(2), "Child");
    // Each fragment gets one step further than the one before: model, then key lock, then colour
    // modes. "P1x" shows that the model must match in full, not just by its beginning.
    struct Case {
        char const* children;
        char const* error;
    } const cases[] = {
        {"<Model>P2</Model>", "500 MonitorConfigurationError: Different monitor's monitor configuration file."},
        {"<Model>P1x</Model>", "500 MonitorConfigurationError: Different monitor's monitor configuration file."},
        {"", "500 XMLError: Model node is not existed."},
        {"<Model>P1</Model>", "500 XMLError: KeyLock node is not existed."},
        {"<Model>P1</Model><KeyLock>on</KeyLock>", "500 XMLError: Cannot query int value from KeyLock text."},
        {"<Model>P1</Model><KeyLock>1</KeyLock>", "500 XMLError: ColorMode node is not existed."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<MonitorConfiguration>") + c.children + "</MonitorConfiguration>");
        pocketjson::Value out;
        EXPECT_EQ(errorText([&] { xml::readMonitorConfiguration(out, "S1", "P1", doc.RootElement()); }), c.error)
            << c.children;
    }
}

// A monitor with sync-signal V2 stores its mapping from the monitor, not the request.
TEST_F(MonitorConfigurations, SyncSignalV2WrittenAndRead) {
    ASSERT_EQ(tws_set_supported(monitor_test::kSerial.c_str(), monitor_test::kProduct.c_str(), "SyncSignalV2", 1), 0);
    // Kind 9 has no name of its own.
    monitor_test::setSetting(monitor_test::kSerial, monitor_test::kProduct, "syncSignalV2", {0, 2, 2, 3, 9, 1});
    // The monitor holds pairs of kind and mode: 0 with 2, 2 with 3, 9 with 1. The request asks for
    // mode 7 under SdrBt709, and the 2 from the monitor must win.
    tinyxml2::XMLElement* mc = write(json(R"({"modes":[{}],
        "syncSignalV2Settings":{"enabled":true,"colorModeMapping":{"SdrBt709":7}}})"));
    ASSERT_NE(mc->LastChildElement(), nullptr);
    // The sync-signal part is written after the key lock and so ends the element.
    EXPECT_STREQ(mc->LastChildElement()->Name(), "SyncSignalV2");
    EXPECT_EQ(child(mc->LastChildElement(), "Enable"), "1");
    pocketjson::Value back;
    // The reader wants the document root and finds MonitorConfiguration itself.
    xml::readSyncSignalV2(root_, back);
    EXPECT_EQ(text(back), R"({"colorModeMapping":{"OtherOther":1,"PqBt2020":3,"SdrBt709":2},"enabled":true})");

    // The reader adds to its output without clearing it, so the old mapping would remain without
    // this reset.
    back = pocketjson::Value();
    // write() returns the configuration element; its parent is the root the reader expects.
    xml::readSyncSignalV2(write(json(R"({"syncSignalV2Settings":{"enabled":false}})"))->Parent()->ToElement(), back);
    EXPECT_EQ(back["enabled"], pocketjson::Value(false));

    tws_inject("MmCtrlGetSyncSignalV2Settings", monitor_test::kFailed, 2);
    EXPECT_EQ(errorText([&] { write(json(R"({"syncSignalV2Settings":{"enabled":true}})")); }),
              "500 MonitorMmError: Failed.");
}

TEST(SyncSignalV2Reader, Documents) {
    // `result` holds either the expected JSON or an error text; the loop tells them apart by the
    // leading '5' of the status. In the mapping case the second HDR replaces the first, and "abc"
    // and an empty element both read as 0.
    struct Case {
        char const* element;
        char const* result;
    } const cases[] = {
        {"", "null"},
        {"<SyncSignalV2><Enable>2</Enable></SyncSignalV2>", R"({"enabled":false})"},
        {"<SyncSignalV2><Enable>1</Enable><ColorModeMapping><HDR>3</HDR><SDR>abc</SDR><Other/><HDR>4</HDR>"
         "</ColorModeMapping></SyncSignalV2>",
         R"({"colorModeMapping":{"HDR":4,"Other":0,"SDR":0},"enabled":true})"},
        {"<SyncSignalV2><Enable>1</Enable><ColorModeMapping/></SyncSignalV2>",
         "500 XMLError: ColorModeMapping has no metadata nodes."},
        {"<SyncSignalV2/>", "500 XMLError: Enable node is not existed."},
    };
    for (auto const& c : cases) {
        tinyxml2::XMLDocument doc;
        xml_test::parse(doc, std::string("<MonitorInfo><MonitorConfiguration>") + c.element +
                                 "</MonitorConfiguration></MonitorInfo>");
        pocketjson::Value out;
        // Catching the error first lets the JSON branch print it when an unexpected failure leaves
        // `out` incomplete.
        std::string const error = errorText([&] { xml::readSyncSignalV2(doc.RootElement(), out); });
        if (c.result[0] == '5') EXPECT_EQ(error, c.result);
        else EXPECT_EQ(text(out), c.result) << error;
    }
    // A missing configuration is an error, whereas a configuration without SyncSignalV2 is
    // accepted and leaves null.
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<MonitorInfo/>");
    pocketjson::Value out;
    EXPECT_EQ(errorText([&] { xml::readSyncSignalV2(doc.RootElement(), out); }),
              "500 XMLError: MonitorConfiguration node is not existed.");
}

}  // namespace
