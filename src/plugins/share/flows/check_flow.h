// The check document of one colour mode and the check steps that run over
// it. The document starts as what the page stored for the mode; the checker
// adds what the monitor reports ("modeType", "selfTarget", "selfResult",
// "stdParameter" or "syncSignalParameter", "stdResult", "targetMode"), the
// steps leave working flags under "flows" and build the answer under
// "response". Steps keep no state and catch no error.
#pragma once

#include <pocketjson/pocketjson.h>

namespace tw7 {

// The one truth test of the flows' flags: a boolean is itself, a number is
// true when not 0 (NaN too), a text only when it is exactly "true"; null,
// objects and arrays are false.
bool isFlagSet(pocketjson::Value const& value);

class MonitorTargetCheckFlow {
public:
    virtual ~MonitorTargetCheckFlow() = default;
    // Reads the document, writes into its "response" and "flows"; the answer
    // is not used by the checker.
    virtual bool run(char const* serial, char const* product, pocketjson::Value& document) = 0;
};

}  // namespace tw7
