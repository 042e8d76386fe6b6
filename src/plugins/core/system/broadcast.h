// Telling other programs of the desktop that the main window opened or is
// closing: an X11 ClientMessage of the type atom "Tintwise" with the word
// parameter, sent to every top-level window of the display. It does not
// wait for any receiver.
#pragma once

namespace tw7 {

enum class BroadcastResult { Sent, NoMessageId, PostFailed };

inline constexpr char kBroadcastMessageName[] = "Tintwise";

// PostFailed without a display ($DISPLAY) or when the connection fails.
BroadcastResult broadcastWindowMessage(long word);

}  // namespace tw7
