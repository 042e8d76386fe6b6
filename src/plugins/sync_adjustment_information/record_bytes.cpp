/*
 * Converts document text to bytes and back, packs and unpacks zlib streams, and computes digests.
 * Both zlib loops work alike: feed tops up the input, a fixed buffer takes one round's output, and
 * that is appended to the caller's vector. When a round fails, out keeps what earlier rounds
 * appended, so a caller that catches the error must not take out as unchanged.
 */
#include "record_bytes.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "bridge/bridge_result.h"

namespace tw7 {

namespace {

constexpr std::size_t kChunk = 32768;

[[noreturn]] void fail(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

// zlib counts in uInt: long inputs are handed over piece by piece.
void feed(z_stream& stream, uint8_t const*& data, std::size_t& left) {
    // A new piece is handed over only once zlib has used up the last one. With a 32-bit uInt, 5
    // GiB goes in as 4294967295 bytes and then 1073741825.
    if (stream.avail_in != 0 || left == 0) return;
    uInt const piece = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = piece;
    data += piece;
    left -= piece;
}

}  // namespace

Bytes stringToBytes(std::string const& text) {
    // A text holding "ab", a NUL and "cd" gives two bytes.
    std::size_t const end = std::min(text.size(), std::strlen(text.c_str()));
    return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string bytesToString(uint8_t const* data, std::size_t length) {
    if (length == 0) return {};
    auto const* end = static_cast<uint8_t const*>(std::memchr(data, 0, length));
    return std::string(reinterpret_cast<char const*>(data), end ? static_cast<std::size_t>(end - data) : length);
}

void zlibDeflate(Bytes& out, uint8_t const* data, std::size_t length) {
    if (length == 0) return;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("Failed to initialize z_stream as deflate.");
    uint8_t buffer[kChunk];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        feed(stream, data, length);
        stream.next_out = buffer;
        stream.avail_out = kChunk;
        // feed has already lowered length, so zero means the last piece is with zlib and the
        // stream may be finished; a short input gets Z_FINISH in the first round. Z_BUF_ERROR only
        // reports a round without progress, so the loop goes on.
        result = deflate(&stream, length == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            // z_stream has no destructor: throwing before this call would leak zlib's state.
            deflateEnd(&stream);
            fail("Failed to deflate.");
        }
        out.insert(out.end(), buffer, buffer + (kChunk - stream.avail_out));
    }
    deflateEnd(&stream);
}

void zlibInflate(Bytes& out, uint8_t const* data, std::size_t length) {
    if (length == 0) return;
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK) fail("Failed  to initialize z_stream as inflate.");
    uint8_t buffer[kChunk];
    int result = Z_OK;
    while (true) {
        feed(stream, data, length);
        stream.next_out = buffer;
        stream.avail_out = kChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            fail("Failed to inflate.");
        }
        out.insert(out.end(), buffer, buffer + (kChunk - stream.avail_out));
        // Bytes after the stream's end are ignored.
        if (result == Z_STREAM_END) break;
        // All input used and nothing more to give: a stream cut short ends here.
        if (stream.avail_in == 0 && length == 0 && stream.avail_out != 0) break;
    }
    inflateEnd(&stream);
}

}  // namespace tw7

namespace crypto {

Sha256 sha256Digest(uint8_t const* data, std::size_t length) {
    Sha256 digest{};
    unsigned int size = 0;
    // An empty input may come with a null pointer, so the digest call gets a valid address from
    // which it reads zero bytes.
    static uint8_t const nothing = 0;
    if (EVP_Digest(length != 0 ? data : &nothing, length, digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != digest.size())
        throw tw7::CryptoFailure("Failed to compute SHA-256.");
    return digest;
}

}  // namespace crypto
