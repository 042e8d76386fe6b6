// What Setup and TearDown of libleaven do.
#pragma once

namespace brioche {

void LeavenSetup();
// Cancels the running jobs, waits for them to return (at most 15 s) and
// releases what is left. With no job it returns at once.
void LeavenTearDown();

}  // namespace brioche
