// The light box library against the world's boxes behind the serial-chip
// stand-in: the bytes each box receives, the device list and its faults.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lighttable/lighttable.h"
#include "lighttable_logger.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twsim/twsim_lightboxes.h"
#include "twtest/twtest.h"

namespace {

namespace stdfs = std::filesystem;
using Commands = std::vector<std::string>;

// Fetches what the box has received as a JSON array of texts, in order of arrival. The checks are
// EXPECT rather than ASSERT because an ASSERT cannot be used in a function that returns a value.
Commands commands(char const* serial) {
    std::vector<char> buffer(1 << 14);
    EXPECT_EQ(tws_lightbox_commands(serial, buffer.data(), static_cast<uint32_t>(buffer.size())), 0);
    pocketjson::Value const list = pocketjson::parse(buffer.data(), pocketjson::ParseOption(0));
    Commands out;
    for (auto const& v : list.array()) out.push_back(v.toString());
    return out;
}

// The JSON is joined without escaping, so serial and fault must hold no quotes or backslashes. A
// failed ASSERT leaves only this helper; the calling test runs on.
void addBox(char const* serial, int level = 50, char const* fault = "none") {
    char error[256] = {};
    std::string const json = std::string(R"({"serial":")") + serial + R"(","level":)" + std::to_string(level) +
                             R"(,"fault":")" + fault + "\"}";
    ASSERT_EQ(tws_lightbox_add(json.c_str(), error, sizeof error), 0) << error;
}

int32_t level(char const* serial) {
    // Starts at -1 so that a lookup that writes nothing cannot pass for a real level.
    int32_t l = -1;
    EXPECT_EQ(tws_lightbox_level(serial, &l), 0);
    return l;
}

// Gives each test two boxes with different levels, 40 and 75, so a reading shows which box
// answered.
class LightTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The device list lives as long as the process, so a box left open by an earlier test has
        // to be released here. It comes before the clearing because releasing still sends "<N>" to
        // the box.
        LightTableReleaseDevice();
        tws_lightbox_clear();
        tws_clear_faults();
        addBox("LB000001", 40);
        addBox("LB000002", 75);
    }
    void TearDown() override {
        LightTableReleaseDevice();
        tws_lightbox_clear();
    }
    static void clearCommands() {
        tws_lightbox_clear_commands("LB000001");
        tws_lightbox_clear_commands("LB000002");
    }
};

// Follows one box from probe to release. Counting opens every box briefly, tests it with "<T>" and
// drops it with "<N>", so no index is selected afterwards; only LightTableSetDevice keeps a box
// open and puts it in remote mode.
TEST_F(LightTable, ProbedBoxesAreLeftInNormalModeAndAnOpenedOneIsDrivenRemotely) {
    int32_t count = -1;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(commands("LB000001"), (Commands{"<T>", "<N>"}));
    EXPECT_EQ(commands("LB000002"), (Commands{"<T>", "<N>"}));
    EXPECT_EQ(LightTableGetDeviceIndex(), -1);

    clearCommands();
    ASSERT_EQ(LightTableSetDevice(1), LightTableOK);
    EXPECT_EQ(commands("LB000001"), (Commands{"<T>", "<N>"}));  // probed again by the refresh
    // The first pair comes from the refresh, which probes and drops this box like the other; the
    // second pair is the real open, which ends in "<R>" instead of "<N>".
    EXPECT_EQ(commands("LB000002"), (Commands{"<T>", "<N>", "<T>", "<R>"}));
    EXPECT_EQ(LightTableGetDeviceIndex(), 1);
    EXPECT_EQ(LightTableGetDeviceIndexInEachProduct(), 1);
    EXPECT_EQ(LightTableGetProductName(), LightTableProductColorCommunicator);
    EXPECT_STREQ(LightTableGetSerialNumber(), "LB000002");
    EXPECT_EQ(LightTableGetVersion(), 0x01020100u);

    clearCommands();
    double brightness = 0;
    ASSERT_EQ(LightTableGetBrightness(&brightness), LightTableOK);
    // The box reports its level 75, which the export divides by 100.
    EXPECT_DOUBLE_EQ(brightness, 0.75);
    ASSERT_EQ(LightTableSetBrightness(0.5), LightTableOK);
    EXPECT_EQ(level("LB000002"), 50);
    ASSERT_EQ(LightTableReleaseDevice(), LightTableOK);
    // One command for each of the three calls since the clearing: "<S>" reads the level, "<H0501>"
    // carries level 50 as the three digits 050 followed by a 1, and "<N>" is sent as the device is
    // released.
    EXPECT_EQ(commands("LB000002"), (Commands{"<S>", "<H0501>", "<N>"}));
    char mode = 0;
    // Asks the box itself, so the test does not rest on the command list alone.
    ASSERT_EQ(tws_lightbox_mode("LB000002", &mode), 0);
    EXPECT_EQ(mode, 'N');

    EXPECT_EQ(LightTableGetDeviceIndex(), -1);
    EXPECT_EQ(LightTableGetDeviceIndexInEachProduct(), -1);
    EXPECT_EQ(LightTableGetProductName(), LightTableProductNone);
    EXPECT_EQ(LightTableGetSerialNumber(), nullptr);
}

// Brightness is scaled by 100, rounded to the nearest whole level and kept within 0 to 100. So
// 0.004 gives 0.4 and level 0, 0.996 gives 99.6 and level 100, while 1.5 and -0.3 end at the
// limits 100 and 0.
TEST_F(LightTable, BrightnessLevelsSentToTheBox) {
    struct Case {
        double brightness;
        char const* command;
    } const cases[] = {
        {0.5, "<H0501>"}, {0.004, "<H0001>"}, {0.996, "<H1001>"}, {1.5, "<H1001>"}, {-0.3, "<H0001>"}, {0.0, "<H0001>"},
    };
    ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.brightness);
        clearCommands();
        ASSERT_EQ(LightTableSetBrightness(c.brightness), LightTableOK);
        EXPECT_EQ(commands("LB000001"), Commands{c.command});
    }
    // Puts the box at level 5, so that stepping down by 10 would give -5 and has to stop at the
    // lower limit. The step functions first ask the box for its level, hence the "<S>" before the
    // new value.
    ASSERT_EQ(LightTableSetBrightness(0.05), LightTableOK);
    clearCommands();
    ASSERT_EQ(LightTableDownBrightness(10), LightTableOK);  // 5 - 10 is sent as 0
    EXPECT_EQ(commands("LB000001"), (Commands{"<S>", "<H0001>"}));
    // Reaching 30 shows that the box was really left at 0; counting on from -5 would have given
    // 25.
    ASSERT_EQ(LightTableUpBrightness(30), LightTableOK);
    EXPECT_EQ(level("LB000001"), 30);
    // A box is open here, so the null pointer alone causes the failure, and the answer is
    // LightTableFailed rather than LightTableNoDevice.
    EXPECT_EQ(LightTableGetBrightness(nullptr), LightTableFailed);
}

// Both boxes are attached, but none has been opened; being attached is not enough for the
// brightness calls.
TEST_F(LightTable, WithoutAnOpenBoxTheBrightnessCallsAnswerNoDevice) {
    double brightness = 0;
    EXPECT_EQ(LightTableGetBrightness(&brightness), LightTableNoDevice);
    EXPECT_EQ(LightTableSetBrightness(0.5), LightTableNoDevice);
    EXPECT_EQ(LightTableUpBrightness(1), LightTableNoDevice);
    EXPECT_EQ(LightTableDownBrightness(1), LightTableNoDevice);
}

TEST_F(LightTable, CountingAndOpeningByIndexOrProduct) {
    EXPECT_EQ(LightTableGetNumDevice(nullptr), LightTableFailed);
    // The null pointer is refused before the chips are enumerated, so the call has no effect on
    // the boxes.
    EXPECT_EQ(tws_call_count("FT_ListDevices"), 0u);

    // Opened first so that the pass with -1 has a box to close. Index 2 is the first one past the
    // end of a list of two.
    ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
    for (int32_t index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(LightTableSetDevice(index), LightTableNoDevice);
        EXPECT_EQ(LightTableGetDeviceIndex(), -1);  // the box open before was closed
    }
    EXPECT_EQ(LightTableSetDeviceByProduct(LightTableProductColorCommunicator, 1), LightTableOK);
    EXPECT_STREQ(LightTableGetSerialNumber(), "LB000002");
    // Both boxes are of the same product, so the index within the product equals the index in the
    // whole list.
    EXPECT_EQ(LightTableGetDeviceIndexInEachProduct(), LightTableGetDeviceIndex());
    EXPECT_EQ(LightTableSetDeviceByProduct(LightTableProductColorCommunicator, 0), LightTableOK);
    EXPECT_STREQ(LightTableGetSerialNumber(), "LB000001");
    // No listed port has either of these products, so even index 0 finds nothing.
    EXPECT_EQ(LightTableSetDeviceByProduct(LightTableProductNone, 0), LightTableNoDevice);
    EXPECT_EQ(LightTableSetDeviceByProduct(LightTableProductSoftView, 0), LightTableNoDevice);

    // An empty enumeration is a success with count 0. A failing one returns LightTableFailed and
    // leaves the caller's variable alone, which is why count is set back to -1 before the second
    // call.
    tws_lightbox_clear();
    int32_t count = -1;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    EXPECT_EQ(count, 0);
    tws_inject("FT_ListDevices", 4, 1);
    count = -1;
    EXPECT_EQ(LightTableGetNumDevice(&count), LightTableFailed);
    EXPECT_EQ(count, -1);
}

TEST_F(LightTable, IndexesStayStableOverAReshuffledEnumeration) {
    int32_t count = 0;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    // The chips now enumerate as LB000002, LB000001, while the stored list still reads LB000001,
    // LB000002. The same serials in another order do not count as a change.
    ASSERT_EQ(tws_lightbox_move("LB000002", 0), 0);
    // The stored list (and its device numbers) is kept; the device number of
    // index 0 now reaches the other box, which the open then speaks to.
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    ASSERT_EQ(LightTableSetDevice(1), LightTableOK);
    EXPECT_EQ(LightTableGetDeviceIndex(), 1);

    // A box gone: a new list in detection order.
    ASSERT_EQ(tws_lightbox_remove("LB000002"), 0);
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
    EXPECT_STREQ(LightTableGetSerialNumber(), "LB000001");

    // Swapped for another box with the same count: replaced too.
    ASSERT_EQ(tws_lightbox_remove("LB000001"), 0);
    addBox("LB000009");
    // No counting call comes first: opening refreshes the list by itself and so finds the new box.
    ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
    EXPECT_STREQ(LightTableGetSerialNumber(), "LB000009");
}

// A missing or short reply is tried again, five "<T>" in all, whereas a complete but wrong reply
// ends the probe at once. With "failOpen" the box receives no command. In each case LB000002 is
// still listed, so the count is 1 and the call succeeds.
TEST_F(LightTable, BoxesThatDoNotAnswerAreNotListed) {
    struct Case {
        char const* fault;
        size_t tests;  // "<T>" commands the box received
    } const cases[] = {{"silent", 5}, {"wrongReply", 1}, {"shortRead", 5}, {"failOpen", 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.fault);
        // Without this the "<T>" commands of earlier rounds would be added to the count.
        clearCommands();
        ASSERT_EQ(tws_lightbox_set_fault("LB000001", c.fault), 0);
        int32_t count = -1;
        ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
        EXPECT_EQ(count, 1);
        Commands const seen = commands("LB000001");
        EXPECT_EQ(static_cast<size_t>(std::count(seen.begin(), seen.end(), "<T>")), c.tests);
        // The condition also guards back(), which must not be called on the empty list that
        // "failOpen" leaves.
        if (c.tests) EXPECT_EQ(seen.back(), "<N>");  // dropped as a probe: normal mode
        ASSERT_EQ(tws_lightbox_set_fault("LB000001", "none"), 0);
    }
}

// The third box has its own name in the simulation, but its chip reports LB000001. Ports are told
// apart by the reported serial, so three chips give two ports.
TEST_F(LightTable, TwoChipsReportingOneSerialGiveOnePort) {
    char error[256] = {};
    ASSERT_EQ(tws_lightbox_add(R"({"serial":"LB000003","chipSerial":"LB000001"})", error, sizeof error), 0) << error;
    int32_t count = -1;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(commands("LB000003"), (Commands{"<T>", "<N>"}));  // probed all the same
}

TEST_F(LightTable, AShortWriteFailsTheCommandWithoutRetry) {
    ASSERT_EQ(LightTableSetDevice(0), LightTableOK);
    // Set only after the open, so that the commands of the open itself still get through whole.
    ASSERT_EQ(tws_lightbox_set_fault("LB000001", "shortWrite"), 0);
    clearCommands();
    EXPECT_EQ(LightTableSetBrightness(0.2), LightTableFailed);
    EXPECT_EQ(commands("LB000001"), Commands{"<H0201"});  // one byte short of "<H0201>"
    // The box ignores the command that lacks its closing bracket and stays at its starting level.
    EXPECT_EQ(level("LB000001"), 40);
    double brightness = 0;
    EXPECT_EQ(LightTableGetBrightness(&brightness), LightTableFailed);  // five status attempts
    // One cut-off brightness command plus five status attempts make six. Setting a level is tried
    // once, reading it is repeated.
    EXPECT_EQ(commands("LB000001").size(), 6u);
}

// Makes one chip call at a time fail for both boxes. A box that cannot be set up is left out of
// the list, but the counting call still answers LightTableOK, with count 0.
TEST_F(LightTable, AFailedSettingClosesTheChipAndListsNothing) {
    for (char const* function : {"FT_SetBaudRate", "FT_SetDataCharacteristics", "FT_Purge", "FT_SetTimeouts",
                                 "FT_GetDeviceInfo", "FT_Open"}) {
        SCOPED_TRACE(function);
        // Lifts the previous round's fault. The call counts must start afresh here too, since each
        // round expects its own number of closes and not a running total.
        tws_clear_faults();
        tws_inject(function, 4, -1);
        int32_t count = -1;
        ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
        EXPECT_EQ(count, 0);
        // Each of the two boxes that was opened has to be closed once, or its handle would leak.
        // When FT_Open itself fails there is no handle to close.
        EXPECT_EQ(tws_call_count("FT_W32_CloseHandle"), std::string(function) == "FT_Open" ? 0u : 2u);
    }
    // Runs once more without faults, so the arguments checked below come from a complete setup.
    tws_clear_faults();
    int32_t count = 0;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    char args[256] = {};
    tws_last_args("FT_SetBaudRate", args, sizeof args);
    EXPECT_STREQ(args, "[\"ptr\",19200]");
    tws_last_args("FT_SetDataCharacteristics", args, sizeof args);
    // The values after the handle are 8 data bits, then 0 for one stop bit and 0 for no parity.
    EXPECT_STREQ(args, "[\"ptr\",8,0,0]");
    tws_last_args("FT_SetTimeouts", args, sizeof args);
    // Read and write time-outs, both 1000 milliseconds.
    EXPECT_STREQ(args, "[\"ptr\",1000,1000]");
    tws_last_args("FT_Purge", args, sizeof args);
    // 3 combines the receive bit 1 and the transmit bit 2, so both buffers are emptied.
    EXPECT_STREQ(args, "[\"ptr\",3]");
}

// Needs no boxes, as it checks text functions only. The return type is cut off when a blank stands
// before the first colon, as in LightTableDeviceList::open. In the two Open signatures the first
// colon belongs to "std::" at the very start, so nothing is cut there; signatures without a colon
// also keep everything up to the bracket.
TEST(LightTableLog, FunctionFieldsAndEscapes) {
    namespace sig = lighttable::sig;
    struct Case {
        char const* signature;
        char const* field;
    } const cases[] = {
        {sig::kGetNumDevice, "enum LightTableError __cdecl LightTableGetNumDevice"},
        {sig::kReleaseDevice, "enum LightTableError __cdecl LightTableReleaseDevice"},
        {sig::kGetProductName, "enum LightTableProductName __cdecl LightTableGetProductName"},
        {sig::kGetSerialNumber, "char *__cdecl LightTableGetSerialNumber"},
        {sig::kListOpen, "LightTableDeviceList::open"},
        {sig::kDetect, "JUSTColorDevice::DetectDevices"},
        {sig::kCheckConnect, "JUSTColorDevice::checkConnect"},
        {sig::kGetBrightness, "JUSTColorDevice::getBrightness"},
        {sig::kOpen, "std::shared_ptr<class LightTableDevice> __cdecl JUSTColorDevice::Open"},
        {sig::kFtWrite, "JUSTColorDeviceFTD2XX::write"},
        {sig::kFtOpen, "std::shared_ptr<class LightTableDevice> __cdecl JUSTColorDeviceFTD2XX::Open"},
        {"no colon here", "no colon here"},
    };
    for (auto const& c : cases) EXPECT_EQ(lighttable::functionField(c.signature), c.field) << c.signature;
    // The tab between the two fields stays a real tab, while the one inside the message becomes a
    // backslash and a "t".
    EXPECT_EQ(lighttable::logLine(sig::kFtRead, "a\r\nb\tc", "read"), "fn:JUSTColorDeviceFTD2XX::read\tmsg:[read]a\\r\\nb\\tc");
    EXPECT_EQ(lighttable::logLine(sig::kListOpen, "x", ""), "fn:LightTableDeviceList::open\tmsg:x");
}

TEST_F(LightTable, LinesInARealLogFile) {
    twtest::TempDir dir;
    // The same copy of the logging library that the library's logger loaded.
    void* inkprint = dlopen("libinkprint_x64.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(inkprint, nullptr) << dlerror();
    // dlsym gives untyped addresses, so these casts must match the library's real signatures; the
    // compiler cannot check them.
    auto getLogger = reinterpret_cast<void* (*)()>(dlsym(inkprint, "inkprint_get_logger"));
    auto setOutput = reinterpret_cast<void (*)(void*, char const*, char const*)>(dlsym(inkprint, "inkprint_set_output_dir"));
    auto setLevel = reinterpret_cast<void (*)(void*, int32_t)>(dlsym(inkprint, "inkprint_set_output_level"));
    auto sync = reinterpret_cast<void (*)(void*)>(dlsym(inkprint, "inkprint_sync"));
    ASSERT_TRUE(getLogger && setOutput && setLevel && sync);
    void* logger = getLogger();
    stdfs::path const logs = stdfs::path(dir.path()) / "logs";
    stdfs::create_directories(logs);
    setOutput(logger, logs.c_str(), "lighttable");
    setLevel(logger, 2);

    // If the library's logger had not loaded, the searches below would fail for a reason that has
    // nothing to do with the lines.
    ASSERT_TRUE(lighttable::LightTableLogger::Instance().loaded());
    // A wrong reply from one box produces the failure lines, while the other still gives a good
    // probe and the device count of 1.
    ASSERT_EQ(tws_lightbox_set_fault("LB000002", "wrongReply"), 0);
    int32_t count = 0;
    ASSERT_EQ(LightTableGetNumDevice(&count), LightTableOK);
    // Index 5 lies beyond the list and brings out the message of a failed open.
    ASSERT_EQ(LightTableSetDevice(5), LightTableNoDevice);
    // Flushes pending lines before the files are read; otherwise some might not be on disk yet.
    sync(logger);

    std::string text;
    // Reads whatever files are there, so the test does not depend on how the logger names them.
    for (auto const& entry : stdfs::directory_iterator(logs)) {
        std::ifstream in(entry.path());
        text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    for (char const* line :
         {"fn:JUSTColorDevice::DetectDevices\tmsg:Device will detect via FTD2XX",
          "fn:JUSTColorDeviceFTD2XX::write\tmsg:[write]<T>", "fn:JUSTColorDeviceFTD2XX::read\tmsg:[read]<!>",
          "fn:JUSTColorDevice::checkConnect\tmsg:Unknown response or no response from device:<?>",
          "fn:std::shared_ptr<class LightTableDevice> __cdecl JUSTColorDeviceFTD2XX::Open\tmsg:ckeckConnect failed",
          "fn:enum LightTableError __cdecl LightTableGetNumDevice\tmsg:Detected device num: 1",
          "fn:LightTableDeviceList::open\tmsg:[Open]No device has been detected."})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    setOutput(logger, "", "");
    // Gives back only the reference taken by this test's dlopen; the logger's own reference is
    // separate.
    dlclose(inkprint);
}

}  // namespace
