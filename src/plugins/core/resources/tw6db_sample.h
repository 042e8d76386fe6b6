// XML column texts of a previous-generation database as its tests and
// benchmark write it: a target setting, a profile policy, basic data and
// measurement data.
#pragma once

namespace tw6db_sample {

inline constexpr char kTarget[] =
    R"(<TargetSetting Version="3" MinorVersion="3"><Brightness Type="Max"/><BlackLevel Type="Min"/>)"
    R"(<WhitePoint Type="D65"/><Gamma><Red Type="LStar"/></Gamma><GrayBalance><Type>2</Type></GrayBalance></TargetSetting>)";
inline constexpr char kPolicy[] =
    R"(<ProfilePolicy Version="3" MinorVersion="0"><UpdateRule Type="Everytime"/><ProfileVersion/><ToneCurve/>)"
    R"(<ReflectBlackLevels>false</ReflectBlackLevels><Create3DLut>false</Create3DLut>)"
    R"(<CreateLuminanceTag>true</CreateLuminanceTag><UseTargetNameAsProfileName>false</UseTargetNameAsProfileName></ProfilePolicy>)";
inline constexpr char kBasic[] =
    R"(<BasicData Version="3" MinorVersion="0"><UsageHours>1</UsageHours><UsageMinutes>2</UsageMinutes>)"
    R"(<ColorSensorID>3</ColorSensorID><ColorSensorSerial>S</ColorSensorSerial><ColorSensorCorrection>0)"
    R"(</ColorSensorCorrection><JustCalibratedWhite>95047000|100000000|108883000</JustCalibratedWhite></BasicData>)";
inline constexpr char kTwoMeasurements[] =
    R"(<MeasurementData Version="3" MinorVersion="0"><Measurements><RGB>0|0|0</RGB><XYZ>0|0|0</XYZ></Measurements>)"
    R"(<Measurements><RGB>255|255|255</RGB><XYZ>95047000|100000000|108883000</XYZ></Measurements></MeasurementData>)";

}  // namespace tw6db_sample
