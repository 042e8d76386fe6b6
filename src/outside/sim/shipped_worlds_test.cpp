// The world files shipped under worlds/, read as text so that no state file
// is written beside them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "pocketjson/parser.h"
#include "twsim/twsim.h"
#include "twsim/world.hpp"

namespace {

// A file that cannot be opened gives an empty string, not an exception or a failure: the unopened
// stream contributes no characters. Callers therefore have to notice a missing file themselves, as
// loadWorld does by testing for empty text.
std::string readWorld(std::string const& name) {
  std::ifstream in(std::string(TW_SIM_WORLDS_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An ASSERT that fails here returns from this helper, not from the test that called it. Such a
// caller goes on with the world that was loaded before, because a failed tws_load_text leaves the
// current world in place.
void loadWorld(std::string const& name) {
  std::string const text = readWorld(name);
  ASSERT_FALSE(text.empty()) << name;
  char error[512] = "";
  ASSERT_EQ(tws_load_text(text.c_str(), error, sizeof error), 0) << name << ": " << error;
}

// A document carried from one monitor to the other needs two monitors that
// differ in nothing but their identity.
TEST(ShippedWorlds, TwoMonitorsAreTheBuiltInMonitorTwice) {
  // The World is one object shared by the whole process, so the reference monitor is taken from a
  // fresh built-in world, whatever an earlier test left loaded.
  tws_load_default();
  auto& world = tws::World::get();
  // This has to be a copy. Loading the next world destroys the Monitor objects of this one, and a
  // reference or pointer would dangle during the comparisons below.
  tws::Monitor const builtin = *world.monitors().at(0);
  loadWorld("two_monitors.json");
  std::vector<tws::Monitor*> monitors = world.monitors();
  // A fatal check, because the lines after it index elements 0 and 1 directly.
  ASSERT_EQ(monitors.size(), 2u);
  // Lookup compares serial and product and returns the first match. The products are required to
  // be equal below, so with equal serials too the second monitor could not be addressed.
  EXPECT_NE(monitors[0]->serial, monitors[1]->serial);
  for (tws::Monitor* m : monitors) {
    SCOPED_TRACE(m->serial);
    EXPECT_EQ(m->product, builtin.product);
    EXPECT_EQ(m->firmware, builtin.firmware);
    EXPECT_EQ(m->supports, builtin.supports);
    EXPECT_EQ(m->settings, builtin.settings);
    // Fatal as well: the loop indexes the built-in modes with this monitor's mode count, and would
    // run past their end if this monitor had more.
    ASSERT_EQ(m->modes.size(), builtin.modes.size());
    for (size_t i = 0; i < m->modes.size(); ++i) {
      EXPECT_EQ(m->modes[i].name, builtin.modes[i].name);
      EXPECT_EQ(m->modes[i].settings, builtin.modes[i].settings);
    }
    EXPECT_EQ(m->records, builtin.records);
    // The lookup matches the sensor's serial and product against this monitor, so a front sensor
    // belonging to the first monitor does not satisfy the check for the second.
    EXPECT_NE(world.builtinSensorOf(*m), nullptr);
  }
  // Fatal, since the next line dereferences the result. The free-standing sensor has to start on
  // the first monitor in file order.
  ASSERT_NE(world.sensor("colorimeter"), nullptr);
  EXPECT_EQ(world.sensor("colorimeter")->onSerial, monitors[0]->serial);
  // Leaves the built-in world loaded for tests that run later in the same process.
  tws_load_default();
}

// Every name the monitor stand-ins read, by what makes a monitor need it: a
// support answer ("SelfQCCal": a monitor whose MmCtrlSupportedSelfQCCal is
// not 0 has these settings), another setting ("blackLevel": a monitor with
// black levels has their range), a capability of the product
// ("supportsHDR", see kCapabilities), "every" (all monitors), "optional" (a
// fallback when absent, written on first use, or a function with no support
// query that nothing else implies and a product may lack, answering
// Unsupported), "record" (a stored record, not a setting) and "not" (other
// words of the sources).
struct Reads {
  // The spelling selects how the requirement is tested. After the fixed words and the capabilities
  // are ruled out, a lower-case first letter means a setting, as in "blackLevel", and anything
  // else a support answer, including "3DLUT", which starts with a digit.
  char const* requirement;
  // Names separated by white space. Adjacent string literals are joined without a separator, so a
  // row continued on another line needs a space before the closing quote, or the last name of one
  // line and the first of the next become one word.
  char const* names;
};
// A name belongs in one row. A word can still be a name in one row and the requirement of another:
// blackLevel is "optional", so a monitor may lack it, but one that has it must also have
// blackLevelRange.
Reads const kReads[] = {
    {"3DLUT",
     "lut3d lut3dEnable lut3dFactory lut3dGridLevels lut3dSelection "
     "lut3dSelectionCount"},
    {"6ColorsLightness",
     "sixColorsLightness sixColorsLightnessRange"},
    {"ABLSafeView",
     "ablSafeView"},
    {"ABLStatus",
     "ablStatus"},
    {"AllPortsHaveSameUSBSelection",
     "allPortsHaveSameUSBSelection"},
    {"AmbientLightCancelOnSelfCalibration",
     "ambientLightCancelOnSelfCalibration"},
    {"AssetTag",
     "assetTagEnabled assetTagSize"},
    {"AutoVerduraSettings",
     "autoVerduraAmbientLightRange autoVerduraSettings"},
    {"BackLight",
     "backlight"},
    {"BackLightLightingTime",
     "backlightLightingTime"},
    {"BacklightReplaceInfo",
     "backlightReplaceInfo"},
    {"BlackInsertion",
     "blackInsertion"},
    {"BlackLevelLift",
     "blackLevelLift"},
    {"BlueOnly",
     "blueOnly"},
    {"BrightRegulator",
     "brightRegulator"},
    {"Brightness",
     "brightness brightnessRange"},
    {"CalibrationAlertTime",
     "calibrationAlertTime"},
    {"CalibrationExecutionTime",
     "calibrationExecutionTime"},
    {"CalibrationState",
     "calibrationState"},
    {"CandelaOSDRangeHDR",
     "candelaOSDRangeHDR"},
    {"Chromaticity",
     "chromaticity chromaticityRange"},
    {"Claritone",
     "claritone claritoneInformation claritones"},
    {"ClaritoneSkip",
     "claritoneSkip"},
    {"Clipping",
     "gamutClipping"},
    {"ColorDisable",
     "colorDisable"},
    {"ColorMatrix",
     "colorMatrix colorMatrixInUse"},
    {"ColorTemperature",
     "colorTemperature colorTemperatures"},
    {"CompatibilityMode",
     "compatibilityMode"},
    {"Contrast",
     "contrast contrastRange"},
    {"CustomContrastRatio",
     "customContrastRatio"},
    {"DimmerOut",
     "dimmerOut"},
    {"EVNBrightImproveSetting",
     "evnBrightImprove"},
    {"EVNTCStatus",
     "evnTcStatus"},
    {"EnableWholeWindowColorSetting",
     "enableWholeWindowColorSetting"},
    {"FactoryAdjustedColorSettings",
     "factoryBrightness factoryColorMatrix factoryGamma"},
    {"Feature",
     "supportedFeature"},
    {"FirmwareUpdate",
     "firmwareBlockSize firmwareDevices"},
    {"FirmwareVersion",
     "osdDisplayFirmwareVersions"},
    {"Flavor",
     "flavor presetFlavor"},
    {"Gain",
     "gain gainRange"},
    {"GainDefinition",
     "gainDefinition"},
    {"GammaIndex",
     "gammaCodes gammaIndex"},
    {"GammaTCStatus",
     "gammaTcStatus"},
    {"GamutIndex",
     "gamutCodes gamutIndex"},
    {"Hue",
     "sixColorsHue sixColorsHueRange"},
    {"HDCPAuthenticationStatus",
     "hdcpAuthenticationStatus"},
    {"HLGSystemGamma",
     "hlgSystemGamma hlgSystemGammaEnable"},
    {"HLGSystemGammaClipping",
     "hlgSystemGammaClipping"},
    {"HybridGammaPXL",
     "hybridGammaPXL"},
    {"IFSCalibrationWindow",
     "ifsCalibrationWindow"},
    {"InputAuto",
     "inputAuto"},
    {"InputPort",
     "currentInputPort inputPorts outputSegmentCount"},
    {"InputPortInterlockedWithUSBSelection",
     "usbSelectionInputPorts"},
    {"InputSignalMode",
     "inputSignalMode"},
    {"InstantBacklightBooster",
     "instantBacklightBooster instantBacklightBoosterUsageTime"},
    {"KVMSettingV2",
     "kvmSetting"},
    {"KeyLockSetting",
     "keyLockState keyLockTimeout"},
    {"Layout",
     "layout layoutCount"},
    {"Limited109Setting",
     "limited109Setting"},
    {"LuminanceWarning",
     "luminanceWarning"},
    {"MarkerEnable",
     "markerEnable"},
    {"MaskedDimming",
     "maskedDimmingActive maskedDimmingRate"},
    {"MediaEmu",
     "mediaEmu1dLut mediaEmuEnable mediaEmuSelection"},
    {"Mode",
     "frontLUT sixColorsHue2 sixColorsHue2Range sixColorsSaturation2 "
     "sixColorsSaturation2Range"},
    {"ModeSkip",
     "modeSkip"},
    {"ModeSkipAll",
     "modeSkipAll"},
    {"MonoModelLUTSelect",
     "monoModelLUTSelect"},
    {"MonochromeConversion",
     "monochromeConversion"},
    {"OffModeTimer",
     "offModeTimer"},
    {"OutsidePhotoSensorAD",
     "outsidePhotoSensorAD outsidePhotoSensorADRange"},
    {"PanelCorrectionLimit",
     "panelCorrectionLimit"},
    {"PinPClaritone",
     "pinpClaritone"},
    {"PixelCleaning",
     "pixelCleaningLastUsage pixelCleaningState"},
    {"PixelShift",
     "pixelShiftOffTimer"},
    {"Power",
     "power"},
    {"PowerLED",
     "powerLED powerLEDRange"},
    {"PowerSaveSettingV2",
     "powerSaveSetting"},
    {"QuickCheck",
     "quickCheck"},
    {"QuorvActiveWindow",
     "quorvActiveWindow"},
    {"QuorvPbyPLayout",
     "quorvPbyPLayout"},
    {"RCSelfDiagnosis",
     "rcSelfDiagnosis"},
    {"RCSignalSelectSupportModeV2",
     "signalSelectSupportMode"},
    {"RangeExtension",
     "rangeExtension"},
    {"RangeExtensionSetting",
     "rangeExtensionSetting"},
    {"RemotePinLockWithTimer",
     "remotePinLockTimer"},
    {"SDRLuminanceLimitState",
     "sdrLuminanceLimitOffTimer"},
    {"ScreenSaver",
     "screenSaverOffTimer"},
    {"SelfCalibration",
     "selfCalibrationAgingTime selfCalibrationAgingTimeForBrightnessChange "
     "selfCalibrationState selfQCEnable selfTargetIndex"},
    {"SelfCalibrationMutex",
     "selfQCMutexOwner"},
    {"SelfCalibrationSchedule",
     "selfCalibrationScheduleTypes"},
    {"SelfCalibrationV5",
     "calibrationExecutionTimeG5 selfCalLUTSize selfTargetEnable"},
    {"Saturation",
     "sixColorsSaturation sixColorsSaturationRange"},
    {"SelfCorrection",
     "selfIndex selfIndexCount ux2ColorCorrectParam"},
    {"SelfQCCSC",
     "selfQCCSCState"},
    {"SelfQCCal",
     "selfQCCalState selfQCErrorCodeSize selfQCTargetSelect"},
    {"SelfQCGSC",
     "selfQCGSCLastTargetCount selfQCGSCResultCount selfQCGSCState"},
    {"SelfQCLEA",
     "selfQCLEAState"},
    {"SelfQCLEAMeasTiming",
     "selfQCLEAMeasTiming"},
    {"SelfQCRecalibrationForCSCErrorEnable",
     "selfQCRecalibrationForCSCError"},
    {"SelfQCRecalibrationForGSCErrorEnable",
     "selfQCRecalibrationForGSCError"},
    {"SelfTargetPairing",
     "selfTargetPairing"},
    {"SensorMeasurementRect",
     "sensorMeasurementRect"},
    {"SignalInfoFrame",
     "infoFrame st2110"},
    {"SplitDisplayMode",
     "splitDisplayMode"},
    {"SyncSignalEnable",
     "syncSignalEnable"},
    {"SyncSignalV2",
     "syncSignalV2 syncSignalV2OffTimer syncSignalV2Status"},
    {"SystemChromaticity",
     "systemChromaticity systemChromaticityAll"},
    {"ThermalModulation",
     "thermalModulationOffTimer"},
    {"UDI",
     "udiSize"},
    {"USBPowerDelivery",
     "usbPowerDelivery"},
    {"USBPowerSave",
     "usbPowerSave"},
    {"USBSelection",
     "usbSelection"},
    {"USBSelectionActive",
     "usbSelectionActive"},
    {"UniformityEnable",
     "uniformityEnable"},
    {"VerduraOptimizer",
     "verduraOptimizerEnable verduraOptimizerStatus"},
    {"VerduraSense",
     "verduraSenseRange"},
    {"VerduraSenseControl",
     "verduraSenseControl"},
    {"VerduraSenseLevel",
     "verduraSenseLevel"},
    {"VerduraSensePowerState",
     "verduraSensePowerState"},
    {"VerduraSenseSensitivity",
     "verduraSenseSensitivity"},
    {"VerduraSenseTimeIndex",
     "verduraSenseTimeIndex"},
    {"VerduraSenseV2",
     "verduraSense"},
    {"VirtualKey",
     "virtualKeys"},
    {"WallLightBrightness",
     "wallLightBrightness wallLightBrightnessRange"},
    {"WallLightStatus",
     "wallLightStatus"},
    {"XYZFormat",
     "xyzFormat"},
    {"blackLevel",
     "blackLevelRange"},
    {"every",
     "calibrationDataSlots mode usageTime"},
    {"supports3DLUTEmulation",
     "mediaEmu3dLutGridCount mediaEmuCount"},
    {"supportsHDR",
     "sdrLuminanceLimit"},
    {"not",
     "broken cub cube data default device end exp json key keyRange lcms2 mft2 none "
     "null package product supports version width"},
    {"optional",
     "blackLevel builtinSensorFlags candelaReadoutStatus "
     "candelaUpdateToken centerCrossMarker claritoneFunctions "
     "currentCalibrationClaritone d65CrtColor displayDevice emulationGridCount "
     "firmwarePending firmwareTransferState frontLutPrecision gammaValue "
     "inputPortCodes luminanceType lutA mediaEmu3dLut "
     "nativeLUTBitDepth nativeResolution osdIndicator panelType "
     "pixelCleaningScheduled pixelInspectionMarker pixelValue saveCount "
     "selfCalibrationSlots sensorMeasurementPosition signal "
     "storedMaxCandela supportedFlavors supportedInputPortCount "
     "targetSelectionInputPort usbcAltModePorts virtualKeySent"},
    {"record",
     "assetTag photoADAgingCorrectLog resetCount selfCalResultSettingV5 "
     "selfCalResultV5 selfCalTargetV5 selfCalibrationClockTime selfCalibrationResult "
     "selfCalibrationResultSetting selfCalibrationResultTime selfCalibrationSchedule "
     "selfCalibrationScheduleV1 selfCalibrationTarget selfCorrectionResult "
     "selfCorrectionTarget selfNextSchedule selfQCCSCLastTarget selfQCCSCResult "
     "selfQCCSCSchedule selfQCCSCTarget selfQCCalLastTarget "
     "selfQCCalLastTargetCSCTarget selfQCCalLastTargetExecuteCSC "
     "selfQCCalLastTargetGamut selfQCCalResult selfQCCalResultCSCMeasurements "
     "selfQCCalResultCSCResult selfQCCalResultMatrix selfQCCalResultRGBMeasurements "
     "selfQCCalSchedule selfQCCalTarget selfQCCalTargetExecuteCSC "
     "selfQCCalTargetGamut selfQCGSCLastTarget selfQCGSCResult selfQCGSCSchedule "
     "selfQCGSCTarget selfQCLEAData udi"},
};

// Turns the table round, from rows of names to one requirement per name: the "Brightness" row
// gives brightness -> Brightness and brightnessRange -> Brightness. A name listed in two rows
// would keep the requirement of the later one.
std::map<std::string, std::string> requirementOfName() {
  std::map<std::string, std::string> out;
  for (Reads const& r : kReads) {
    std::istringstream names(r.names);
    for (std::string name; names >> name;) out[name] = r.requirement;
  }
  return out;
}

// The quoted lowerCamel words of the monitor stand-ins' sources: every
// setting they read is among them.
std::set<std::string> wordsOfTheStandIns() {
  std::set<std::string> words;
  // Matches a quoted word of two or more letters and digits that starts in lower case.
  // "brightness" and "st2110" match; "Mode", "3DLUT" and "world.hpp" do not, so support names stay
  // out. It works on plain text and also picks up quoted words that are not settings, which the
  // "not" row absorbs.
  std::regex const quoted("\"([a-z][A-Za-z0-9]+)\"");
  for (char const* folder : {"libmmc", "libmmc/include", "libfwflash", "libmimic"}) {
    // directory_iterator does not descend into subfolders, which is why libmmc/include is listed
    // beside libmmc. A folder that does not exist throws and so fails the test.
    for (auto const& entry : std::filesystem::directory_iterator(std::string(TW_OUTSIDE_DIR) + "/" + folder)) {
      std::string const name = entry.path().filename().string();
      std::string const ext = entry.path().extension().string();
      // Test sources are left out, because a name quoted in a test alone would otherwise count as
      // read and keep a stale row of the table alive.
      if (name.find("_test") != std::string::npos || (ext != ".cpp" && ext != ".h" && ext != ".def")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // Has to be a named string that outlives the loop below, as the regex iterators and their
      // matches point into it.
      std::string const source = text.str();
      // Group 1 is the word without its quotes. The set keeps one copy however many times a word
      // occurs.
      for (std::sregex_iterator it(source.begin(), source.end(), quoted), end; it != end; ++it) words.insert((*it)[1]);
    }
  }
  return words;
}

TEST(ShippedWorlds, EveryNameTheStandInsReadIsClassified) {
  std::map<std::string, std::string> const known = requirementOfName();
  std::set<std::string> const read = wordsOfTheStandIns();
  // Guards the loops below. Folders that exist but yield hardly any words would let the first loop
  // pass without having checked much.
  ASSERT_GT(read.size(), 100u) << "the stand-ins' sources were not found under " << TW_OUTSIDE_DIR;
  // The two loops compare both directions. A newly read name has to be given a row, and a name
  // that has gone from the sources has to leave its row, so the table cannot drift from the code
  // in silence.
  for (std::string const& name : read) EXPECT_TRUE(known.count(name)) << name << " is read but not classified";
  for (auto const& [name, requirement] : known) EXPECT_TRUE(read.count(name)) << name << " is no longer read";
}

// What the product's entry in the monitor capability data makes the flows
// ask of the monitor: the support answers listed here, and the settings
// classified under the capability's name above. An entry holds a capability
// when its member is true or, for a member that is not a flag, present.
struct Capability {
  // The member looked up in a product's capability entry. The same word serves as a requirement in
  // kReads, which adds the settings the capability needs.
  char const* name;
  // The key in Monitor::supports whose answer must be non-zero when the product holds the
  // capability.
  char const* supports;
};
// For a product whose supportsHDR is true, this table demands a non-zero HLGSystemGamma answer,
// and the "supportsHDR" row of kReads demands the sdrLuminanceLimit setting. A capability without
// a row there, such as supportsGamutEmulation, is checked through its support answer alone.
Capability const kCapabilities[] = {
    // Apply and the emulation check select, count and read emulations.
    {"supports3DLUTEmulation", "MediaEmu"},
    // A calibration mode's gamut is emulated through its colour matrix.
    {"supportsGamutEmulation", "ColorMatrix"},
    {"supportsCalibrationModeClipping", "Clipping"},
    // Targets carry an HLG system gamma.
    {"supportsHDR", "HLGSystemGamma"},
    // Candela targets are reached through the brightness steps.
    {"candelaMap", "Brightness"},
};

// An unreadable file is passed to the parser as empty text. The calling test checks that the
// result is an object before it looks up a product.
pocketjson::Value capabilityData() {
  std::ifstream in(std::string(TW_DATA_DIR) + "/capability/MonitorCapability.json");
  std::stringstream text;
  text << in.rdbuf();
  return pocketjson::parse(text.str(), pocketjson::ParseOption());
}

// A flag counts by its value and other kinds by being there: false gives false, null gives false,
// but the number 0 gives true. A product without an entry holds nothing, so the caller reports the
// missing entry once and not a list of consequences.
bool holds(pocketjson::Value const& entry, std::string const& capability) {
  if (!entry.isObject() || !entry.hasKey(capability)) return false;
  pocketjson::Value const& v = entry[capability];
  return v.isBool() ? v.toBool(false) : !v.isNull();
}

// An absent answer and a stored 0 both mean unsupported, which agrees with World::supported
// returning 0 for an unknown feature.
bool supports(tws::Monitor const& m, std::string const& name) { return m.supports.count(name) && m.supports.at(name); }

// True when the key is monitor-wide or present in all colour modes. With three modes and the key
// in two of them the answer is false, because a read in the third mode would find nothing to fall
// back on. Presence is enough: an empty list counts.
bool has(tws::Monitor const& m, std::string const& key) {
  if (m.settings.count(key)) return true;
  // Without this a monitor with no modes would fall through the loop and appear to have any
  // setting asked about.
  if (m.modes.empty()) return false;
  for (tws::Mode const& mode : m.modes)
    if (!mode.settings.count(key)) return false;
  return true;
}

// Looks at monitor-wide settings alone, so a list stored per mode has size 0 here. An absent list
// also gives 0, which fails the equality checks against a positive size but passes a remainder
// check.
size_t sizeOf(tws::Monitor const& m, char const* key) {
  auto const it = m.settings.find(key);
  return it == m.settings.end() ? 0 : it->second.size();
}

// The lists the access layer reads at a size it asks for: a flag per colour
// mode, a skip row per input, 16 self-calibration enables.
void expectListsSizedToTheModes(tws::Monitor const& m, char const* world) {
  SCOPED_TRACE(std::string(world) + " " + m.product);
  size_t const modes = m.modes.size();
  // Hides the function of the same name within this body, with the monitor already bound.
  auto supports = [&](char const* f) { return m.supports.count(f) && m.supports.at(f); };
  if (supports("ModeSkip")) EXPECT_EQ(sizeOf(m, "modeSkip"), modes);
  if (supports("ModeSkipAll")) {
    // Tested apart from the remainder, since an empty table would pass that one: 0 % modes is 0.
    EXPECT_GT(sizeOf(m, "modeSkipAll"), 0u);
    // A monitor without modes would otherwise divide by zero.
    if (modes) EXPECT_EQ(sizeOf(m, "modeSkipAll") % modes, 0u);
  }
  // The agent's post-process reads a skip table as the Claritone count's
  // columns (on monitors with colour modes too) by the input count's rows,
  // and names every mode it writes: a monitor with a skip table lists a
  // Claritone value per column of it, and keeps names.
  if (has(m, "modeSkipAll")) {
    // With 10 modes and a table of 30 flags, columns is 10, 30 % 10 is 0, and the 3 rows must
    // equal the input count. Without Mode support the Claritone list supplies the column count
    // itself, so the equality below then holds by construction and the test for more than 0 does
    // the work.
    size_t const columns = supports("Mode") ? modes : sizeOf(m, "claritones");
    EXPECT_GT(columns, 0u) << "a skip table without columns";
    EXPECT_EQ(sizeOf(m, "claritones"), columns) << "one Claritone value per colour mode";
    // The checks above are not fatal, so a zero column count still reaches this point and must not
    // be used as a divisor.
    if (columns) {
      EXPECT_EQ(sizeOf(m, "modeSkipAll") % columns, 0u);
      // The input count is classified as "optional", so the rows are compared when the monitor
      // states one.
      if (auto const n = m.settings.find("supportedInputPortCount"); n != m.settings.end() && !n->second.empty()) {
        EXPECT_EQ(size_t(n->second[0]), sizeOf(m, "modeSkipAll") / columns) << "a skip row per input";
      }
    }
    EXPECT_FALSE(m.modes.empty()) << "no colour mode to name";
  }
  // A longer list is accepted here, unlike modeSkip, which must match the mode count exactly.
  if (supports("SelfTargetPairing")) EXPECT_GE(sizeOf(m, "selfTargetPairing"), modes);
  // Monitors that support SelfCalibrationV5 are exempt from the 16-entry list.
  if (supports("SelfCalibration") && !supports("SelfCalibrationV5")) EXPECT_EQ(sizeOf(m, "selfQCEnable"), 16u);
  EXPECT_EQ(sizeOf(m, "calibrationDataSlots"), 2u);
}

// The prefix test covers a requirement that starts with "supports" but has no row in
// kCapabilities. Its lower-case first letter would otherwise make the caller treat it as the name
// of a setting.
bool isCapability(std::string const& requirement) {
  for (Capability const& c : kCapabilities)
    if (requirement == c.name) return true;
  return requirement.rfind("supports", 0) == 0;
}

struct Shipped {
  // Labels failure messages; the text beside it is what gets loaded.
  char const* name;
  std::string text;
};

// The built-in world is taken as text from the same function that loadDefault uses, so it passes
// through the same loading and checks as the files.
std::vector<Shipped> shippedWorlds() {
  return {{"built-in", tws::World::defaultWorldText()},
          {"two_monitors.json", readWorld("two_monitors.json")},
          {"monitor_share.json", readWorld("monitor_share.json")}};
}

// A monitor of a shipped world has every setting that the stand-ins read for
// each function it supports, and every support answer and setting that its
// product's capability data implies.
TEST(ShippedWorlds, MonitorsHaveTheSettingsOfWhatTheySupport) {
  std::map<std::string, std::string> const known = requirementOfName();
  pocketjson::Value const capabilities = capabilityData();
  ASSERT_TRUE(capabilities.isObject()) << "the monitor capability data was not read from " << TW_DATA_DIR;
  for (Shipped const& shipped : shippedWorlds()) {
    char error[512] = "";
    // Each load destroys the monitors of the world before it, so the Monitor pointers obtained
    // below are used within this iteration and not kept.
    ASSERT_EQ(tws_load_text(shipped.text.c_str(), error, sizeof error), 0) << shipped.name << ": " << error;
    for (tws::Monitor* m : tws::World::get().monitors()) {
      pocketjson::Value const& entry = capabilities[m->product];
      // Not fatal: holds() answers false for an entry that is no object, and the checks that do
      // not depend on capabilities still run.
      EXPECT_TRUE(entry.isObject()) << shipped.name << " " << m->product << " has no capability data";
      // Gaps are collected and reported together, so one run names everything a monitor lacks.
      std::vector<std::string> missing;
      for (Capability const& c : kCapabilities)
        if (holds(entry, c.name) && !supports(*m, c.supports))
          missing.push_back(std::string("support ") + c.supports + " (" + c.name + ")");
      for (auto const& [name, requirement] : known) {
        // These three classes put no demand on the world file, by the definition given at the
        // table.
        if (requirement == "optional" || requirement == "record" || requirement == "not") continue;
        bool needed = false;
        // The order of the branches matters. "every" and "supportsHDR" also begin in lower case
        // and would be looked up as settings if that test came first. So "supportsHDR" asks the
        // capability entry, "blackLevel" asks the monitor's settings, and "3DLUT" asks its support
        // answers. The cast keeps islower defined for negative char values.
        if (requirement == "every")
          needed = true;
        else if (isCapability(requirement))
          needed = holds(entry, requirement);
        else if (std::islower(static_cast<unsigned char>(requirement[0])))
          needed = has(*m, requirement);
        else
          needed = supports(*m, requirement);
        if (needed && !has(*m, name)) missing.push_back(name + " (" + requirement + ")");
      }
      std::string list;
      for (std::string const& name : missing) list += " " + name;
      EXPECT_TRUE(missing.empty()) << shipped.name << " " << m->product << " / " << m->serial << " lacks" << list;
      expectListsSizedToTheModes(*m, shipped.name);
    }
  }
  tws_load_default();
}

// The agent drives a monitor with its own calibration and colour modes,
// below the fifth generation, as the flat generation: its post-process clears
// a calibration mode's six-colour lightness without asking for support.
TEST(ShippedWorlds, FlatSelfCalibratingMonitorsHaveSixColourLightness) {
  for (Shipped const& shipped : shippedWorlds()) {
    char error[512] = "";
    ASSERT_EQ(tws_load_text(shipped.text.c_str(), error, sizeof error), 0) << shipped.name << ": " << error;
    for (tws::Monitor* m : tws::World::get().monitors()) {
      // Selects monitors that answer yes to SelfCalibration and Mode and no to SelfCalibrationV5;
      // the others are not bound by this rule.
      if (!supports(*m, "SelfCalibration") || !supports(*m, "Mode") || supports(*m, "SelfCalibrationV5")) continue;
      SCOPED_TRACE(std::string(shipped.name) + " " + m->product + " / " + m->serial);
      // The table-driven test demands the lightness settings once this support is claimed. Here
      // the claim itself is required too.
      EXPECT_TRUE(supports(*m, "6ColorsLightness"));
      EXPECT_TRUE(has(*m, "sixColorsLightness"));
      EXPECT_TRUE(has(*m, "sixColorsLightnessRange"));
    }
  }
  tws_load_default();
}

}  // namespace
