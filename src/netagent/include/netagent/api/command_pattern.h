// The steps every monitor command shares: the monitor control, the guarded
// block, the report record with its failure entries and log lines.
#pragma once

#include <Poco/Notification.h>

#include <functional>
#include <memory>
#include <string>

#include "netagent/api/envelope.h"
#include "netagent/data/records.h"
#include "netagent/device/monitor_control.h"

namespace tw::netagent::api {

// The format filled with product, then serial.
std::string MonitorText(std::string const& format, data::RemoteCommand::Response const& entry);
// Poco::NullPointerException when the monitor belongs to no generation.
device::MonitorControlPtr RequireMonitorControl(data::RemoteCommand::Response const& entry);
// 0, the code of an MmErrorException, or 0x80000000 for any other failure.
int32_t Guarded(std::function<void()> const& work);
// The record of the entry's command, status 0.
std::unique_ptr<data::RemoteCommand::Request> BeginReport(ResponseBase const& answer,
                                                          data::RemoteCommand::Response const& entry);
// A failure code: ("MmError", code), status 0x40000001, ("TWNetError",
// 70100) for a monitor that is off, the error line; else the success line.
void FinishReport(data::RemoteCommand::Request& record, data::RemoteCommand::Response const& entry, char const* tag,
                  int32_t code);
// Posts; a failure is logged with the tag and the text (product, serial).
void PostOrLog(char const* tag, data::RemoteCommand::Response const& entry, char const* failure,
               std::function<Poco::Notification*()> const& make);

}  // namespace tw::netagent::api
