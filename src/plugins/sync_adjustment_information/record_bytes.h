// The byte steps of stored monitor information records: document text to
// bytes, zlib streams (deflate with the two-byte header and Adler-32
// trailer, default level, 15-bit window) and SHA-256 digests. Failures are
// 500 "InternalError". Stateless; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/bridge_result.h"

namespace tw7 {

// A failing call of the platform crypto service (digest or cipher): 500
// "InternalError", answered as it is even where a broken record only
// yields the null document.
class CryptoFailure : public BridgeResultError {
public:
    explicit CryptoFailure(std::string const& message)
        : BridgeResultError(BridgeStatusInternalError, "InternalError", message) {}
};

using Bytes = std::vector<uint8_t>;

// The text's bytes up to its first NUL.
Bytes stringToBytes(std::string const& text);
// Bytes back to a text, ending before the first NUL.
std::string bytesToString(uint8_t const* data, std::size_t length);

// Append the compressed or inflated bytes of data to out; empty input
// appends nothing. Inflating stops at the stream's end or when the input is
// used up; a broken stream is "Failed to inflate.".
void zlibDeflate(Bytes& out, uint8_t const* data, std::size_t length);
void zlibInflate(Bytes& out, uint8_t const* data, std::size_t length);

}  // namespace tw7

namespace crypto {

using Sha256 = std::array<uint8_t, 32>;
Sha256 sha256Digest(uint8_t const* data, std::size_t length);

}  // namespace crypto
