/*
 * Gives the check steps one shared flag test, with false as the fallback.
 */
#include "flows/check_flow.h"

namespace tw7 {

bool isFlagSet(pocketjson::Value const& value) { return value.toBool(false); }

}  // namespace tw7
