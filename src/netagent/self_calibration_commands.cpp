// The self-calibration commands: pre-process, post-process, cancel and the
// status query, each on one monitor between lock and unlock.
#include <Poco/Exception.h>

#include <algorithm>
#include <chrono>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "monitorinfo/monitor_info.h"
#include "netagent/api/command_pattern.h"
#include "netagent/api/commands.h"
#include "netagent/detail_config.h"
#include "netagent/device/color_mode_profiles.h"
#include "netagent/device/conversions.h"
#include "netagent/device/model_curves.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/notifications.h"

namespace tw::netagent::api {

namespace {

// Two models whose correlation stays as the stored document has it.
bool keepsStoredCorrelation(std::string const& product) { return product == "TW24CV1" || product == "TW27CV1"; }

// Empty or malformed text leaves info as it was, so the caller goes on with default values instead
// of an error.
void readStored(tw::MonitorInfo& info, std::string const& text) {
  if (text.empty()) return;
  tw::XMLDocument document;
  if (document.parse(text)) info.fromXML(document.rootElement());
}

// A setting as two of them are compared: as the document prints it.
std::string comparable(tw::ParameterSetting const& setting) { return setting.toXMLString(false); }

// The page stores a target without a policy with an empty grey balance, and
// one without a black level with a black level of no type; a server prints
// the same target without either element. Both count as absent.
std::string comparable(tw::TargetSetting setting) {
  // The setting is taken by value, so these changes touch a copy and the caller's setting keeps
  // its members.
  if (setting.blackLevel.type.empty()) setting.blackLevel.present = false;
  if (!setting.grayBalanceType.present) setting.grayBalanceElement = false;
  return setting.toXMLString(false);
}

// A setting of the command that leaves the stored one as it is: none, or
// the same as the document would hold it.
template <class Setting>
bool leavesStored(tw::Optional<Setting> const& given, tw::Optional<Setting> const& stored, bool hlg) {
  // The order matters. A setting the command did not give changes nothing, even if none is stored;
  // one it gave with nothing stored is a change. Only when both exist are their printed forms
  // compared.
  if (!given.present) return true;
  if (!stored.present) return false;
  // The flag affects what is printed, so both sides get the same value. Otherwise two equal
  // settings could differ in their text and be taken for a change.
  given.value.writeHlgSystemGamma = hlg;
  stored.value.writeHlgSystemGamma = hlg;
  return comparable(given.value) == comparable(stored.value);
}

// The page's own members of a mode come from the stored document only, and
// stay there while the mode keeps the target they describe.
void keepPageMembers(tw::ColorModeSettingsObject& mode, tw::ColorModeSettingsObject const* old, bool sameTarget) {
  // When there is no stored mode or its target changed, these members are cleared, including
  // values that arrived with the command. A name that described the old target would otherwise
  // stay attached to the new one.
  bool const keep = old && sameTarget;
  mode.modeNameSpecified = keep ? old->modeNameSpecified : tw::Optional<std::string>();
  mode.protectedTarget = keep ? old->protectedTarget : tw::Optional<std::string>();
  mode.targetName = keep ? old->targetName : tw::Optional<std::string>();
  mode.profilePolicy.value.useTargetNameAsProfileName =
      keep ? old->profilePolicy.value.useTargetNameAsProfileName : tw::Optional<std::string>();
}

// The command's configuration takes the place of the stored one, but what
// the command left out is kept as stored: the monitor's name, model and
// serial (else the monitor's own), the schedule and the other settings, and
// a colour mode's profile policy, parameter and target setting, and the
// page's own members of a mode whose target the command leaves as stored.
// What neither has of a colour mode is left out of the document rather than
// written empty: its readers refuse that.
tw::MonitorConfiguration withStoredSettings(tw::MonitorConfiguration configuration,
                                            tw::MonitorConfiguration const& stored,
                                            data::RemoteCommand::Response const& entry, bool hlg) {
  // Takes the first of three sources that has a value: the command, the stored document, the
  // monitor's own. If the command and the document both lack the model and the monitor's product
  // is "TW24CV1", that is set; an empty own value leaves the field absent.
  auto keep = [](tw::Optional<std::string>& field, tw::Optional<std::string> const& old, std::string const& own) {
    if (field.present) return;
    if (old.present)
      field = old;
    else if (!own.empty())
      field.set(own);
  };
  keep(configuration.name, stored.name, "");
  keep(configuration.model, stored.model, entry.MonitorProduct);
  keep(configuration.serial, stored.serial, entry.MonitorSerial);
  auto keepStored = [](auto& field, auto const& old) {
    if (!field.present && old.present) field = old;
  };
  keepStored(configuration.selfCalibrationSchedule, stored.selfCalibrationSchedule);
  keepStored(configuration.standardModeCalibration, stored.standardModeCalibration);
  keepStored(configuration.keyLock, stored.keyLock);
  keepStored(configuration.offModeTimer, stored.offModeTimer);
  keepStored(configuration.syncSignal, stored.syncSignal);
  for (tw::ColorModeSettingsObject& mode : configuration.colorModeSettings.value.entries) {
    // Modes are paired by index, and the first stored mode with the same index wins. A mode
    // without an index matches nothing and inherits nothing.
    tw::ColorModeSettingsObject const* match = nullptr;
    for (tw::ColorModeSettingsObject const& old : stored.colorModeSettings.value.entries)
      if (mode.index.present && old.index.present && old.index.value == mode.index.value) {
        match = &old;
        break;
      }
    // Both settings must be unchanged for the target to count as the same. With no matching stored
    // mode the test stops at once and match is not dereferenced.
    bool const sameTarget = match && leavesStored(mode.parameterSetting, match->parameterSetting, hlg) &&
                            leavesStored(mode.targetSetting, match->targetSetting, hlg);
    if (match) {
      if (!mode.profilePolicy.present) mode.profilePolicy = match->profilePolicy;
      if (!mode.parameterSetting.present) mode.parameterSetting = match->parameterSetting;
      if (!mode.targetSetting.present) mode.targetSetting = match->targetSetting;
    }
    // Also called for a mode without a match, so that page members sent by the command are cleared
    // there too.
    keepPageMembers(mode, match, sameTarget);
  }
  return configuration;
}

// The modes whose results a post-process collects. A command without colour
// modes leaves the stored ones in the document, and their results are the
// ones to collect, but for the calibration modes: this command applied none
// of their targets, so none has a new result.
tw::MonitorConfiguration modesToCollect(tw::MonitorConfiguration configuration, bool named) {
  // The configuration was passed by value, so the erased modes are missing from the list to
  // collect but remain in the caller's document.
  if (!named)
    std::erase_if(configuration.colorModeSettings.value.entries,
                  [](tw::ColorModeSettingsObject const& mode) { return mode.type.value == "Calibration"; });
  return configuration;
}

// A mode of the document that got no new result keeps the one stored for it
// (of its own type), in the order of the indexes.
void keepStoredResults(tw::CalibrationModeResult& results, tw::CalibrationModeResult const& stored,
                       tw::ColorModeSettings const& modes) {
  auto& fresh = results.entries;
  for (tw::CalibrationModeResultObject const& old : stored.entries) {
    // Without an index a result can neither be matched to a mode nor put in order.
    if (!old.index.present) continue;
    uint32_t const index = old.index.value;
    // The type must agree as well as the index: if mode 3 was a calibration mode and is now of
    // another type, its old result no longer describes it and is dropped.
    bool const sameMode = std::any_of(modes.entries.begin(), modes.entries.end(), [&](auto const& mode) {
      return mode.index.present && mode.index.value == index && mode.type.value == old.type.value;
    });
    bool const renewed =
        std::any_of(fresh.begin(), fresh.end(), [&](auto const& result) { return result.index.value == index; });
    if (!sameMode || renewed) continue;
    // Inserts before the first result with a higher index: with fresh results 1 and 4, a stored 2
    // gives 1, 2, 4. This relies on fresh being in index order already. The position is searched
    // anew for each stored result, since an insertion can invalidate iterators.
    auto const after =
        std::find_if(fresh.begin(), fresh.end(), [&](auto const& result) { return result.index.value > index; });
    fresh.insert(after, old);
  }
}

// The stored values are in millionths, so 1500000 becomes 1.5. The entry must hold at least six
// values; the callers test that first.
device::Curve curveOf(tw::CandelaMap::Entry const& entry) {
  auto const& v = entry.values;
  return device::MakeCurvePoints(v[0] / 1e6, v[1] / 1e6, v[2] / 1e6, v[3] / 1e6, v[4] / 1e6, v[5] / 1e6);
}

}  // namespace

// ---------------------------------------------------------------- PreProcess

bool PreProcessCommand::willExecute(ResponseBase const*, data::RemoteCommand::Response const* entry) {
  // A notification that cannot be posted is logged, and the command goes on regardless.
  PostOrLog("<PreProcess> ", *entry, "%s(%s) Failed to post notification of WillPreProcess.", [&] {
    return new WillPreProcessExecuteNotification(entry->MonitorSerial, entry->MonitorProduct);
  });
  return true;
}

bool PreProcessCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  control->setSelfCalibrationClock();
  int32_t outcome = 0;
  // Each step must succeed for the next to run. A failed check leaves the block early, and Guarded
  // turns it into the code that the report carries.
  int32_t const code = Guarded([&] {
    TW_MM_CHECK(control->lockSelfCalibration());
    TW_MM_CHECK(control->preProcess(*entry, outcome));
  });
  // Placed outside the guarded block so that it runs after a failed step too; skipping it on an
  // error could leave the monitor locked.
  control->unlockSelfCalibration();
  lastResult = code;
  auto record = BeginReport(*answer, *entry);
  FinishReport(*record, *entry, "<PreProcess> ", code);
  // The outcome travels separately from the code: a monitor-side result can be reported even when
  // the steps themselves succeeded.
  if (outcome != 0) record->addInformation("TWNetError", outcome);
  result = std::move(record);
  return true;
}

bool PreProcessCommand::afterReport(ResponseBase const*, data::RemoteCommand::Response const* entry) {
  // Does something only for a ReflectTiming of 1. An absent or different value ends here with
  // success, before the monitor control is requested.
  if (!entry->ReflectTiming.present || entry->ReflectTiming.value != 1) return true;
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  if (control->getTypeName() != "SelfCalibrationSelfV5")
    MmCtrlSetSelfCalibrationState(entry->MonitorSerial.c_str(), entry->MonitorProduct.c_str(), 1);
  return true;
}

bool PreProcessCommand::didExecute(ResponseBase const*, data::RemoteCommand::Response const* entry) {
  // Uses lastResult, which execute stores, so it has to run after execute on the same command
  // object.
  PostOrLog("<PreProcess> ", *entry, "%s(%s) Failed to post notification of PreProcess.", [&] {
    return new PreProcessExecuteNotification(entry->MonitorSerial, entry->MonitorProduct, lastResult);
  });
  return true;
}

// ---------------------------------------------------------------- PostProcess

bool PostProcessCommand::willExecute(ResponseBase const*, data::RemoteCommand::Response const* entry) {
  PostOrLog("<PostProcess> ", *entry, "%s(%s) Failed to post notification of WillPostProcess.", [&] {
    return new WillPostProcessExecuteNotification(entry->MonitorSerial, entry->MonitorProduct);
  });
  return true;
}

bool PostProcessCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  brioche::scaledSleep(std::chrono::milliseconds(1000));
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  std::string const& serial = entry->MonitorSerial;
  std::string const& product = entry->MonitorProduct;
  tw::MonitorInfo info;
  int32_t outcome = 0;
  int32_t const code = Guarded([&] {
    TW_MM_CHECK(control->lockSelfCalibration());
    // Created once the lock is held and destroyed when the block is left, by an exception as well.
    // Its cleanup therefore runs before unlockSelfCalibration below.
    device::KeyLockTimerGuard const keyLock(*control);
    std::string text;
    control->loadMonitorInfoModeData(text);
    // Set before the stored text is read and used again when settings are compared and the
    // document is printed, so all three follow the same form for this model.
    info.writeHlgSystemGamma = device::IsMonitorInfoFlagModel(product);
    readStored(info, text);
    // The curves are set on the control object before postProcess is called on it. An entry that
    // is absent or has fewer than six values leaves the control's present curve alone, as curveOf
    // reads six values without checking.
    auto const& candela = info.candelaMap.value;
    if (candela.uniformity.present && candela.uniformity.values.size() >= 6)
      control->uniformityCurve = curveOf(candela.uniformity);
    if (candela.brightness.present && candela.brightness.values.size() >= 6)
      control->brightnessCurve = curveOf(candela.brightness);
    TW_MM_CHECK(control->postProcess(*entry));
    if (MmCtrlSupportedBrightRegulator(serial.c_str(), product.c_str()))
      TW_MM_CHECK(MmCtrlSetBrightRegulator(serial.c_str(), product.c_str(), 0));
    // The settings are merged only after the monitor accepted the post-process, so a failure above
    // leaves the stored configuration in info untouched.
    tw::MonitorConfiguration configuration =
        withStoredSettings(entry->MonitorConfiguration.value, info.monitorConfiguration.value, *entry,
                           info.writeHlgSystemGamma);
    tw::MonitorConfiguration const& stored = info.monitorConfiguration.value;
    // Must be noted before the next line fills in the stored modes, after which the command's own
    // modes could no longer be told from the stored ones.
    bool const named = configuration.colorModeSettings.present;
    if (!named) configuration.colorModeSettings = stored.colorModeSettings;
    // Copied by value, and the test below is made here, because stored refers into info. Once
    // info.monitorConfiguration is set further down, that reference shows the new configuration
    // instead of the old one.
    tw::SelfCalibrationSchedule schedule = stored.selfCalibrationSchedule.value;
    bool const keep = stored.selfCalibrationSchedule.present && schedule.type.value != 0;
    tw::CorrelationInfo correlation;
    // Self-calibration types have their correlation read from the monitor, where a failure ends
    // the post-process. For other types and the two exempt models the stored correlation is
    // carried over, and the same value then feeds both result readers.
    if (control->isSelfCalibrationType() && !keepsStoredCorrelation(product))
      TW_MM_CHECK(control->readCorrelationInfo(correlation));
    else
      correlation = info.correlationInfo.value;
    tw::CalibrationModeResult results;
    // Collects for the reduced list of modes, whereas the next step works with the whole
    // configuration. A calibration mode left out here can thus keep its stored result.
    TW_MM_CHECK(control->collectModeResults(modesToCollect(configuration, named), correlation, results, outcome));
    keepStoredResults(results, info.calibrationModeResult.value, configuration.colorModeSettings.value);
    tw::StandardModeResult standard;
    TW_MM_CHECK(control->readStandardModeResult(info.standardModeResult.value, correlation, standard));
    info.monitorConfiguration.set(configuration);
    // Makes the printed document omit what a colour mode lacks, so it has to be set before
    // toXMLString.
    info.monitorConfiguration.value.colorModeSettings.value.leaveOutAbsent = true;
    info.calibrationModeResult.set(results);
    info.standardModeResult.set(standard);
    info.correlationInfo.set(correlation);
    control->readMonitorParameter(info.monitorConfiguration.value.colorModeSettings.value);
    // For a type that neither self-calibrates nor has SelfCorrection in its name, the schedule is
    // written with its timing off. A stored schedule keeps its other values, provided its type is
    // not 0; otherwise type 31 and an interval of 200 hours are filled in.
    if (!control->isSelfCalibrationType() && control->getTypeName().find("SelfCorrection") == std::string::npos) {
      tw::SelfCalibrationSchedule replacement;
      if (keep) {
        replacement = schedule;
      } else {
        replacement.type.set(31);
        replacement.intervalHour.set(200);
      }
      replacement.timing.set("Off");
      info.monitorConfiguration.value.selfCalibrationSchedule.set(replacement);
    }
    // Saving comes before the notification and the profiles, so listeners are not told of a
    // document that could not be stored.
    TW_MM_CHECK(control->saveMonitorInfoModeData(info.toXMLString(true)));
    PostNotification(new MonitorInfoXMLChangeNotification(serial, product));
    if (DetailConfig::instance().EnableProfileCreation.value) {
      // The document is already saved at this point, so a Poco error while creating profiles is
      // logged and does not turn the post-process into a failure.
      try {
        device::CreateColorModeProfiles(serial, product, info.monitorConfiguration.value.colorModeSettings.value,
                                        results);
      } catch (Poco::Exception const& e) {
        GetLogStream().error() << "<PostProcess> " << e.message() << std::endl;
      }
    }
  });
  control->unlockSelfCalibration();
  lastResult = code;
  // Also printed after a failure, and then holds whatever info had reached by that point.
  // didExecute passes it on with the result code, so a listener should look at the code first.
  monitorInfoText = info.toXMLString(true);
  auto record = BeginReport(*answer, *entry);
  if (outcome != 0) record->addInformation("TWNetError", outcome);
  FinishReport(*record, *entry, "<PostProcess> ", code);
  result = std::move(record);
  return true;
}

bool PostProcessCommand::didExecute(ResponseBase const*, data::RemoteCommand::Response const* entry) {
  PostOrLog("<PostProcess> ", *entry, "%s(%s) Failed to post notification of PostProcess.", [&] {
    return new PostProcessExecuteNotification(entry->MonitorSerial, entry->MonitorProduct, lastResult,
                                              monitorInfoText);
  });
  return true;
}

// ---------------------------------------------------------------- Cancel

bool CancelCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  std::string const& serial = entry->MonitorSerial;
  std::string const& product = entry->MonitorProduct;
  int32_t outcome = 0;
  int32_t const code = Guarded([&] {
    TW_MM_CHECK(control->lockSelfCalibration());
    TW_MM_CHECK(control->cancel(*entry, outcome));
    std::string text;
    // Unlike in the post-process, a failed load counts as an error here: the text is about to be
    // edited and written back.
    TW_MM_CHECK(control->loadMonitorInfoModeData(text));
    // With nothing stored there is no schedule to switch off. The return leaves just the guarded
    // block, with success, so the unlock and the report below still happen.
    if (text.empty()) {
      PostNotification(new CancelExecuteNotification(serial, product, text));
      return;
    }
    tw::MonitorInfo info;
    readStored(info, text);
    // The document is parsed only to obtain the schedule. Its type and interval are kept and the
    // timing alone is set to "Off".
    tw::SelfCalibrationSchedule schedule = info.monitorConfiguration.value.selfCalibrationSchedule.value;
    schedule.timing.set("Off");
    // The two elements are replaced within the loaded text instead of printing info again, so
    // content that MonitorInfo might not carry through a round trip is not put at risk.
    text = ReplaceElement(text, "StandardModeCalibration", "<StandardModeCalibration>0</StandardModeCalibration>");
    text = ReplaceElement(text, "SelfCalibrationSchedule", PrintedElement(schedule));
    TW_MM_CHECK(control->saveMonitorInfoModeData(text));
    // Both notifications follow the save, so a listener that reads the stored document on either
    // one finds the new text.
    PostNotification(new MonitorInfoXMLChangeNotification(serial, product));
    PostNotification(new CancelExecuteNotification(serial, product, text));
  });
  control->unlockSelfCalibration();
  auto record = BeginReport(*answer, *entry);
  if (outcome != 0) {
    // Two outcomes have a status of their own: one for a calibration that was already
    // post-processed and one for nothing to cancel. Any other non-zero outcome appears just as
    // information in the record.
    if (outcome == device::kWarningPostProcessed) record->status.set(kStatusCancelled);
    if (outcome == device::kWarningNothingToCancel) record->status.set(kStatusNothingToCancel);
    record->addInformation("TWNetError", outcome);
  }
  FinishReport(*record, *entry, "<Cancel> ", code);
  result = std::move(record);
  return true;
}

// ---------------------------------------------------------------- Status

bool SelfCalibrationStatusCommand::execute(ResponseBase const* answer, data::RemoteCommand::Response const* entry) {
  char const* const tag = "<SelfCalibrationStatus> ";
  device::MonitorControlPtr const control = RequireMonitorControl(*entry);
  std::string const& serial = entry->MonitorSerial;
  std::string const& product = entry->MonitorProduct;
  int32_t status = 0, error = 0, outcome = 0;
  // The answer chooses the status query here and later decides whether a detailed result is read
  // and attached.
  bool const fifth = MmCtrlSupportedSelfCalibrationV5(serial.c_str(), product.c_str()) != 0;
  int32_t const rc = fifth ? control->getSelfCalibrationStatusV5(status, error, outcome)
                           : control->getSelfCalibrationStatus(status, error, outcome);
  data::SelfCalibrationResult calibration;
  int32_t resultCode = 0;
  auto& log = GetLogStream();
  if (status == kStatusError) {
    log.warning() << tag << MonitorText("%s(%s) SelfCalibration error.", *entry) << std::endl;
    // Read before the cancel below, so the result describes the failed calibration as the monitor
    // reported it, not a state changed by cancelling.
    if (fifth) resultCode = control->readSelfCalibrationResult(calibration);
    // An error status triggers a cancel on the same monitor. The command object is local, so its
    // own report goes away with it; this command still reports the error status it read.
    CancelCommand cancel(answer, entry);
    RunIfMatching(cancel, &CommandBase::execute);
  }
  auto record = std::make_unique<data::RemoteCommand::Request>();
  record->assignCommand(*entry, answer->received);
  record->status.set(status);
  if (outcome != 0) record->addInformation("TWNetError", outcome);
  if (error != 0) {
    record->addInformation("SelfCalibrationError", error);
    if (fifth) {
      // The result is attached only if it was read successfully. Otherwise the record keeps the
      // error number and the log tells why the details are absent. Here resultCode can still be
      // its initial 0 if an error number came without the error status, and an empty result is
      // then attached.
      if (IsMmSuccess(resultCode))
        record->selfCalibrationResult.set(calibration);
      else
        log.warning() << tag
                      << Poco::format("%s(%s) Failed to get SelfCalibration result. (%d)", product, serial, resultCode)
                      << std::endl;
    }
  }
  if (IsMmSuccess(rc)) {
    if (status == kStatusNotExecuted)
      log.information() << tag << MonitorText("%s(%s) SelfCalibration is not executed yet.", *entry) << std::endl;
    else if (status == 0)
      log.information() << tag << MonitorText("%s(%s) SelfCalibration is executed.", *entry) << std::endl;
    else if (status == kStatusCancelled)
      log.information() << tag << MonitorText("%s(%s) SelfCalibration is canceled.", *entry) << std::endl;
  } else {
    // If the query itself failed, the status it delivered cannot be relied on, so the value set
    // earlier is overwritten before the report is finished with the query's code.
    record->status.set(kStatusFailed);
    FinishReport(*record, *entry, tag, rc);
  }
  result = std::move(record);
  return true;
}

}  // namespace tw::netagent::api
