// The built-in world: one monitor with its own front sensor and one USB
// colorimeter placed on it, so the program runs without a world file. Written
// in the world file format, which it also serves as an example of.
#include "twsim/world.hpp"

namespace tws {

// The text ties its parts together by value, so edits have to be made in pairs. The colorimeter's
// "on" names serial 71203001 and product TW2740X, the same pair the monitor carries, so a change
// to one without the other leaves the sensor pointing at a monitor that isn't there. The device
// display tests load this world and look for a sensor that isn't built in, which the "sensors"
// list supplies; without that entry they fail before measuring. JSON has no comment syntax and the
// raw string is taken literally, so notes on the data belong out here, not between its lines.
std::string const& World::defaultWorldText() {
  // Ranges put the upper bound first, as [50, -50] shows. Gamma codes from 1 to 239 stand for the
  // power (code + 13) / 10: a gammaIndex of 9 gives 2.2 and the 5 of "Paper" gives 1.8, matching
  // the "gamma" in the same mode's frontLUT, so change both together. The gamutIndex 3 of "sRGB"
  // picks the sRGB primaries and 1 leaves the panel's own. Among the colour temperatures 0 means
  // the native white and 65534 is 0xFFFE, D65. A response of 1.0 leaves a channel's drive as it
  // is, since it is used as an exponent.
  static std::string const text = R"json({
  "monitors": [
    {
      "product": "TW2740X",
      "serial": "71203001",
      "firmware": "2.1.0",
      "panel": {
        "red": {"x": 0.680, "y": 0.320},
        "green": {"x": 0.265, "y": 0.690},
        "blue": {"x": 0.150, "y": 0.060},
        "white": {"x": 0.3127, "y": 0.3290},
        "black": {"Y": 0.25},
        "luminance": {"min": 35, "max": 420},
        "response": [1.0, 1.0, 1.0],
        "lutDepths": [8, 10, 12],
        "lutRawMax": 65535
      },
      "supports": {
        "ColorPatch": 1, "CenterCrossMarker": 1, "FactoryAdjustedColorSettings": 1, "FactoryPanelLuminance": 1,
        "RangeExtension": 1, "RangeExtensionSetting": 1,
        "Brightness": 1, "Contrast": 1, "Candela": 1, "MaxCandela": 1, "Gain": 1,
        "ColorMatrix": 1, "Mode": 1, "CalibrationState": 1, "GammaIndex": 1, "GamutIndex": 1, "CriticalSection": 1, "TargetSelection": 1,
        "ColorTemperature": 1, "ColorTemperatureIndex": 1, "GainDefinition": 1, "Chromaticity": 1,
        "SystemChromaticity": 1, "Clipping": 1, "HybridGammaPXL": 1, "IFSCalibrationWindow": 1,
        "QuorvPbyPLayout": 1, "QuorvActiveWindow": 1, "EnableWholeWindowColorSetting": 1, "WallLightStatus": 1,
        "WallLightBrightness": 1, "KeyLockSetting": 1, "AllKeyLock": 1, "VirtualKey": 1,
        "Power": 1, "USBPowerSave": 1, "BrightRegulator": 1, "PowerLED": 1, "PowerSaveSetting": 1, "PowerSaveSettingV2": 1,
        "USBPowerDelivery": 1, "AutoVerduraSettings": 1, "VerduraOptimizer": 1, "VerduraSense": 1, "VerduraSenseLevel": 1,
        "VerduraSenseSensitivity": 1, "VerduraSenseControl": 1, "VerduraSenseTimeIndex": 1, "VerduraSensePowerState": 1,
        "BackLight": 1, "BackLightLightingTime": 1, "BacklightReplaceInfo": 1, "DimmerOut": 1, "InstantBacklightBooster": 1,
        "InputPort": 1, "InputAuto": 1, "USBSelection": 1, "Layout": 1, "InputSignalMode": 1,
        "FirmwareVersion": 1, "OutsidePhotoSensorAD": 1, "RCSelfDiagnosis": 1, "AssetTag": 1, "UDI": 1,
        "FirmwareUpdate": 1, "SelfCalibrationMutex": 1, "SelfTargetPairing": 1, "SelfQCCal": 1, "SelfQCGSC": 1,
        "SelfQCCSC": 1, "SelfQCLEA": 1, "SelfQCRecalibrationForGSCErrorEnable": 1,
        "SelfQCRecalibrationForCSCErrorEnable": 1, "SelfQCCalTargetGamut": 1, "SelfQCCalTargetExecuteCSC": 1,
        "SelfQCLEAMeasTiming": 1, "PhotoADAgingCorrectLog": 1, "UniformityEnable": 1, "UX2ColorCorrectParam": 1,
        "SelfCalibration": 1, "SelfCalibrationScheduleV2": 1, "SelfNextSchedule": 1, "AmbientLightCancelOnSelfCalibration": 1,
        "ModeSkip": 1, "ModeSkipAll": 1, "Flavor": 1, "UsageTime": 1, "CalibrationExecutionTime": 1, "6ColorsLightness": 1
      },
      "settings": {
        "mode": 0,
        "factoryBrightness": 904, "factoryGamma": 9,
        "factoryColorMatrix": [[0.98, 0.02, 0], [0.01, 0.98, 0.01], [0, 0.02, 0.98]],
        "rangeExtension": 0, "rangeExtensionRange": [1, 0],
        "rangeExtensionSetting": 0, "rangeExtensionSettingRange": [2, 0],
        "brightnessRange": [4095, 0],
        "contrastRange": [100, 0, 100],
        "gainRange": [1000, 0],
        "calibrationState": 0,
        "colorTemperatures": [0, 5000, 5500, 6500, 7500, 9300, 65534],
        "colorTemperatureRange": [10000, 4000],
        "gammaCodes": [5, 9, 11, 240, 257, 259, 260],
        "gamutCodes": [1, 2, 3, 5, 8, 9],
        "gainDefinition": [[5000, 255, 228, 190], [5500, 255, 236, 205], [6500, 255, 255, 255], [9300, 224, 236, 255]],
        "chromaticity": [0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290],
        "chromaticityRange": [0.8, 0.0],
        "systemChromaticity": [0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290],
        "gamutClipping": 1,
        "hlgSystemGammaEnable": 0,
        "hlgSystemGamma": 2,
        "hlgSystemGammaClipping": 0,
        "ifsCalibrationWindow": [0, 128, 128, 128],
        "selfCalibrationScheduleTypes": [1, 2, 3],
        "quorvPbyPLayout": 0, "quorvActiveWindow": 0, "enableWholeWindowColorSetting": 0, "wallLightStatus": 0,
        "wallLightBrightness": 50, "wallLightBrightnessRange": [100, 0], "keyLockState": 0, "keyLockTimeout": 0,
        "virtualKeys": [1, 2, 3, 4, 5], "osdIndicator": 0,
        "osdDisplayFirmwareVersions": [203, 110], "panelType": 1, "outsidePhotoSensorAD": 812,
        "outsidePhotoSensorADRange": [4095, 0], "rcSelfDiagnosis": [0, 2048, 2048],
        "assetTagSize": 65, "assetTagEnabled": 0, "udiSize": 129,
        "power": 1, "usbPowerSave": 0, "brightRegulator": 0, "verduraOptimizerEnable": 0, "verduraOptimizerStatus": 1,
        "powerLED": 3, "powerLEDRange": [5, 0], "powerSaveSetting": 1, "usbPowerDelivery": 0,
        "verduraSense": 1, "verduraSenseRange": [1, 0], "verduraSenseLevel": 2, "verduraSenseSensitivity": 1,
        "verduraSenseControl": 0, "verduraSenseTimeIndex": 0, "verduraSensePowerState": 0,
        "autoVerduraAmbientLightRange": [10000, 0], "autoVerduraSettings": [100, 1000, 20, 10, 60, 300, 10, 1],
        "backlight": 1, "backlightLightingTime": 12840, "backlightReplaceInfo": [12840, 30, 0, 0, 0, 0, 0, 0, 0],
        "dimmerOut": 52000, "instantBacklightBooster": [0, 1000000, 0, 268435456, 0, 9, 0],
        "instantBacklightBoosterUsageTime": [0, 0, 0],
        "selfCalibrationState": 0, "selfCalibrationStateRange": [1, 0],
        "ambientLightCancelOnSelfCalibration": 0, "ambientLightCancelOnSelfCalibrationRange": [1, 0],
        "inputPorts": [1], "signal": 0, "outputSegmentCount": 1, "inputAuto": 0, "usbSelection": 0, "layout": 0, "layoutCount": 1,
        "inputSignalMode": 0,
        "firmwareDevices": [[1, 1, 0], [2, 2, 5]], "firmwareBlockSize": 4096,
        "selfQCMutexOwner": 0, "selfQCEnable": [0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "selfQCTargetSelect": 0, "selfQCCalState": 0,
        "selfQCGSCState": 0, "selfQCCSCState": 0, "selfQCLEAState": 0, "selfQCErrorCodeSize": 32,
        "selfQCRecalibrationForGSCError": 0, "selfQCRecalibrationForCSCError": 0, "selfQCLEAMeasTiming": 0,
        "selfQCGSCLastTargetCount": 2, "selfQCGSCResultCount": 2, "uniformityEnable": 1,
        "selfTargetPairing": [0, 1, 2, 3], "selfTargetIndex": 3, "selfCalibrationSlots": 1,
        "sixColorsHue2": [0, 0, 0, 0, 0, 0], "sixColorsHue2Range": [50, -50],
        "sixColorsSaturation2": [0, 0, 0, 0, 0, 0], "sixColorsSaturation2Range": [100, -100],
        "sixColorsLightness": [0, 0, 0, 0, 0, 0], "sixColorsLightnessRange": [50, -50],
        "modeSkip": [0, 0, 0, 0], "modeSkipAll": [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]], "claritones": [5, 4, 34, 28],
        "usageTime": [12840, 0], "calibrationExecutionTime": 200, "calibrationDataSlots": [16384, 5],
        "currentInputPort": 1, "selfCalibrationAgingTime": 30, "selfCalibrationAgingTimeForBrightnessChange": 10,
        "systemChromaticityAll": [0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290]
      },
      "modes": [
        {"name": "User", "settings": {
          "brightness": 904, "contrast": 100, "gain": [1000, 1000, 1000],
          "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1]],
          "colorMatrixInUse": 1, "gammaIndex": 9, "gamutIndex": 1, "colorTemperature": 0, "hybridGammaPXL": 0, "presetFlavor": 0, "flavor": 1,
          "frontLUT": {"gamma": 2.2, "size": 1024}}},
        {"name": "sRGB", "settings": {
          "brightness": 904, "contrast": 100, "gain": [1000, 1000, 1000],
          "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1]],
          "colorMatrixInUse": 1, "gammaIndex": 9, "gamutIndex": 3, "colorTemperature": 0, "hybridGammaPXL": 0, "presetFlavor": 0, "flavor": 1,
          "frontLUT": {"gamma": 2.2, "size": 1024}}},
        {"name": "Paper", "settings": {
          "brightness": 350, "contrast": 100, "gain": [1000, 960, 880],
          "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1]],
          "colorMatrixInUse": 1, "gammaIndex": 5, "gamutIndex": 1, "colorTemperature": 0, "hybridGammaPXL": 1, "presetFlavor": 1, "flavor": 1,
          "frontLUT": {"gamma": 1.8, "size": 1024}}},
        {"name": "CAL1", "settings": {
          "brightness": 904, "contrast": 100, "gain": [1000, 1000, 1000],
          "colorMatrix": [[1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1], [1,0,0, 0,1,0, 0,0,1]],
          "colorMatrixInUse": 1, "gammaIndex": 9, "gamutIndex": 1, "colorTemperature": 0, "hybridGammaPXL": 0, "presetFlavor": 0, "flavor": 2,
          "frontLUT": {"gamma": 2.2, "size": 1024}}}
      ],
      "builtinSensor": {"deviceID": 300, "name": "Front Sensor", "serial": "F1203001"}
    }
  ],
  "sensors": [
    {
      "id": "colorimeter",
      "deviceID": 20,
      "individualID": "00000000a1c00001",
      "name": "TW Colorimeter",
      "serial": "C0012345",
      "on": {"serial": "71203001", "product": "TW2740X"}
    }
  ]
})json";
  // The reference is good after the return because the string is static: it is built on the first
  // call, which C++ makes safe when several threads arrive at once, and lives until the program
  // ends. Later calls hand out the same object without building the text again. Dropping the
  // static would leave callers with a dangling reference. The string is const, so code that wants
  // a variation of this world has to copy the text and change the copy.
  return text;
}

}  // namespace tws
