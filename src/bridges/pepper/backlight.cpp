/*
 * Answers the backlight requests by turning libmmc readings into JSON and request data into libmmc
 * settings for the monitor named by serial and product. A reading starts from a zeroed local that
 * libmmc fills, and a failing status ends the request with the operation text given beside the
 * call. Writes check the shape of their data before any libmmc call, so refused data never reaches
 * the monitor. Nothing is kept between requests: the booster's DELETE reads the whole record back
 * because it has no other source for it.
 */
#include "backlight.h"

#include "mmc.h"

namespace brioche::bridge {

namespace {

pocketjson::Value null() { return pocketjson::Value(); }

// The 64-bit conversion (default `fallback`) cut to its low 32 bits, so -1
// travels as 0xFFFFFFFF.
uint32_t low32(pocketjson::Value const& v, long long fallback = 0) { return static_cast<uint32_t>(v.toInt64(fallback)); }

// 268435456 in decimal, the number a target PUT sends when it names no colorTemperature.
constexpr uint32_t kDefaultColorTemperature = 0x10000000u;
constexpr uint32_t kDefaultExp = 9;

// A luminance member of a booster target: the named extreme, else a number,
// else the extreme.
double luminance(pocketjson::Value const& v, char const* extremeName, double extreme) {
  // The match is exact, so "max" is not the named extreme; it reaches the extreme only through the
  // fallback below, as a text that is no number. A numeric text such as "500" converts to 500, and
  // true to 1.
  if (v.toString("") == extremeName) return extreme;
  return v.toDouble(extreme);
}

// The record is zeroed first because some statuses pass the check although libmmc wrote nothing;
// the caller then sees status 0 and no stray memory.
MmCtrlInstantBacklightBooster readBooster(char const* serial, char const* product) {
  MmCtrlInstantBacklightBooster booster{};
  mmc::checked("Get instant backlight booster.", "MmCtrlGetInstantBacklightBooster", serial, product, &booster);
  return booster;
}

void writeBooster(char const* serial, char const* product, MmCtrlInstantBacklightBooster const& booster) {
  mmc::checked("Set instant backlight booster.", "MmCtrlSetInstantBacklightBooster", serial, product, booster);
}

}  // namespace

pocketjson::Value ToJson(MMC_USAGETIME const& time) {
  pocketjson::Value out;
  out["hour"] = time.hour;
  out["minute"] = time.minute;
  return out;
}

BridgeResult BacklightState::Get(char const* serial, char const* product, BridgeData const& request) {
  // The support call returns a flag and not a status, so it is compared with 0 and never goes
  // through the error check.
  if (request.query.hasKey("supports")) return BridgeResultOK(MmCtrlSupportedBackLight(serial, product) != 0);
  int32_t state = 0;
  BridgeCheckMmError(MmCtrlGetBackLightState(serial, product, &state), "Get backlight state.");
  return BridgeResultOK(state != 0);
}

BridgeResult BacklightState::Put(char const* serial, char const* product, BridgeData const& request) {
  // Only true and false pass; 1, 0 and "true" are refused here, so the fallback of toBool below is
  // never needed.
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  BridgeCheckMmError(MmCtrlSetBackLightState(serial, product, request.data.toBool(false) ? 1 : 0),
                     "Set backlight state.");
  return BridgeResultOK(null());
}

BridgeResult BacklightLightingTime::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(MmCtrlSupportedBackLightLightingTime(serial, product) != 0);
  uint32_t count = 0;
  BridgeCheckMmError(MmCtrlGetBackLightLightingTime(serial, product, &count), "Get backlight lighting time.");
  return BridgeResultOK(count);
}

BridgeResult BacklightReplaceInfo::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedBacklightReplaceInfo", serial, product));
  MmCtrlBacklightReplaceInfo info{};
  mmc::checked("Get backlight replace info.", "MmCtrlGetBacklightReplaceInfo", serial, product, &info);
  pocketjson::Value answer;
  answer["usageTime"] = ToJson(info.usageTime);
  answer["deprecatedTime"] = ToJson(info.deprecatedTime);
  answer["replacedTime"] = ToJson(info.replacedTime);
  // A replaced time of zero means no replacement: its date bytes mean nothing.
  if (info.replacedTime.hour != 0 || info.replacedTime.minute != 0) {
    // Hours and minutes are tested one by one and not as a sum: 4294967295 hours and 1 minute
    // would add up to 0 in 32 bits and hide the date.
    pocketjson::Value date;
    // The braces widen each small integer to unsigned and would not compile if that could lose a
    // value; the member then travels as a plain number.
    date["day"] = unsigned{info.day};
    date["month"] = unsigned{info.month};
    date["year"] = unsigned{info.year};
    answer["replacedDate"] = date;
  }
  return BridgeResultOK(answer);
}

BridgeResult DimmerOut::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedDimmerOut", serial, product));
  uint16_t value = 0;
  mmc::checked("Get dimmer out.", "MmCtrlGetDimmerOut", serial, product, &value);
  return BridgeResultOK(unsigned{value});
}

BridgeResult InstantBacklightBooster::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedInstantBacklightBooster", serial, product));
  MmCtrlInstantBacklightBooster const booster = readBooster(serial, product);
  pocketjson::Value answer;
  // The status is always answered; one that is neither target nor mode stands alone, so 7 gives
  // {"status":7}.
  answer["status"] = booster.status;
  if (booster.status == MMC_BOOSTER_TARGET) {
    pocketjson::Value target;
    // Written so that a NaN falls on the extreme's side.
    if (booster.Lmax < MMC_BOOSTER_LMAX_HIGHEST)
      target["Lmax"] = booster.Lmax;
    else
      target["Lmax"] = "Max";
    // The mirror of the Lmax test: a reading at or below the lowest, such as 0 or -3, becomes
    // "Min", while 0.1 stays a number. Put accepts both names again, so an answered target can be
    // sent back.
    if (booster.Lmin > MMC_BOOSTER_LMIN_LOWEST)
      target["Lmin"] = booster.Lmin;
    else
      target["Lmin"] = "Min";
    target["colorTemperature"] = booster.colorTemperature;
    target["displayFunction"] = booster.displayFunction;
    target["exp"] = booster.exp;
    answer["target"] = target;
  } else if (booster.status == MMC_BOOSTER_MODE) {
    answer["mode"] = booster.mode;
  }
  return BridgeResultOK(answer);
}

BridgeResult InstantBacklightBooster::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // Zeroing matters for the mode form, which fills only two members: {"mode":3} sends 2,3,0,0,0,0.
  MmCtrlInstantBacklightBooster booster{};
  // The presence of the key decides, not its value: a target of null or 5 has no members, so every
  // default applies and 1,1000000,0,268435456,0,9 is sent.
  if (data.hasKey("target")) {
    pocketjson::Value const& target = data["target"];
    booster.status = MMC_BOOSTER_TARGET;
    booster.Lmax = luminance(target["Lmax"], "Max", MMC_BOOSTER_LMAX_HIGHEST);
    booster.Lmin = luminance(target["Lmin"], "Min", MMC_BOOSTER_LMIN_LOWEST);
    // A number is rounded and then cut: 4294967302.4 becomes 4294967302, and less 4294967296 that
    // leaves 6.
    booster.colorTemperature = low32(target["colorTemperature"], kDefaultColorTemperature);
    booster.displayFunction = low32(target["displayFunction"]);
    // With -1 this sends 4294967295, and 1.5 rounds to 2; only a missing or unconvertible value
    // gives 9.
    booster.exp = low32(target["exp"], kDefaultExp);
  } else {
    BridgeCheckRequestCondition(data.hasKey("mode"), "Request requires 'target' or 'mode' key.");
    booster.status = MMC_BOOSTER_MODE;
    // Unlike low32, toUInt does not wrap a negative number: -1 gives 0, as null does, while the
    // text "7" gives 7.
    booster.mode = data["mode"].toUInt(0);
  }
  writeBooster(serial, product, booster);
  return BridgeResultOK(null());
}

BridgeResult InstantBacklightBooster::Delete(char const* serial, char const* product, BridgeData const&) {
  // The setter takes the whole record, so the current one is read first and only its status
  // changed; sending a fresh record would clear the rest. A failing read ends the request before
  // the write.
  MmCtrlInstantBacklightBooster booster = readBooster(serial, product);
  booster.status = MMC_BOOSTER_OFF;
  writeBooster(serial, product, booster);
  return BridgeResultOK(null());
}

BridgeResult InstantBacklightBoosterUsageTime::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlInstantBacklightBoosterUsageTime time{};
  mmc::checked("Get instant backlight booster usage time.", "MmCtrlGetInstantBacklightBoosterUsageTime", serial,
               product, &time);
  pocketjson::Value answer;
  answer["hours"] = time.hours;
  answer["minutes"] = unsigned{time.minutes};
  answer["seconds"] = unsigned{time.seconds};
  return BridgeResultOK(answer);
}

BridgeResult LuminanceWarning::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedLuminanceWarning", serial, product));
  MmCtrlLuminanceWarningSetting setting = 0;
  mmc::checked("Get luminance warning.", "MmCtrlGetLuminanceWarning", serial, product, &setting);
  // The cast makes the answer unsigned: a code of -1 is answered as 4294967295.
  return BridgeResultOK(static_cast<uint32_t>(setting));
}

BridgeResult LuminanceWarning::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  // Fractions round away from zero at the half, so -2.5 sends -3; 4294967297 is cut to 1.
  MmCtrlLuminanceWarningSetting const setting = static_cast<MmCtrlLuminanceWarningSetting>(low32(request.data));
  mmc::checked("Set luminance warning.", "MmCtrlSetLuminanceWarning", serial, product, setting);
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
