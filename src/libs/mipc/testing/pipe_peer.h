// Test support: the far end of a pipe as a test sees it.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "mipc/mipc.h"

namespace testing_support {

// Everything the peer sends until it closes its end (or the time runs out).
inline std::string readUntilClosed(IPC_LocalSocket* socket, int timeoutMs = 5000) {
    std::string bytes;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int32_t const n = IPC_LocalSocketBytesAvailable(socket);
        if (n < 0) break;
        if (n == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::string chunk(static_cast<size_t>(n), '\0');
        if (IPC_LocalSocketRead(socket, chunk.data(), static_cast<uint32_t>(n)) != 1) break;
        bytes += chunk;
    }
    return bytes;
}

}  // namespace testing_support
