// The two fixed pages the measured device's browser receives.
#pragma once

namespace tw7::devmeas {

// Polls "State" relative to its own address every 700 ms with the colour it
// shows, and paints what the answer asks.
extern char const kMeasurementPage[];
extern char const kForbiddenPage[];

}  // namespace tw7::devmeas
