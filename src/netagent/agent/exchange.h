// The exchange every task makes with the management server, and the failure
// form the tasks throw and catch.
#pragma once

#include <Poco/Exception.h>

#include <string>

#include "netagent/api/envelope.h"
#include "netagent/api/commands.h"

namespace tw::netagent::task {

// The server's answer to the request, logged; "" when there was none.
std::string SendToServer(api::RequestBase const& request);
// Logs the answer and throws "Invalid command type received. <name>" when
// its command is not the expected one.
void CheckAnswerCommand(std::string const& answer, std::string const& expected);
// The failure's own text, without the class name.
std::string FailureText(Poco::Exception const& e);
// Runs the command under the name rule; false when it did not run or failed.
bool RunCommand(api::CommandBase& command);

}  // namespace tw::netagent::task
