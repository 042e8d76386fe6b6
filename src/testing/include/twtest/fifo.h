// Calls that must never wait for a FIFO's other end: the call runs on a
// thread of its own, and one still running after the deadline is released by
// opening the FIFO's other end, as often as it opens the FIFO again, so a hang
// fails its test instead of holding the whole run.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "twtest/twtest.h"

namespace twtest {

// True when `call` ended within `ms` milliseconds. Otherwise the FIFO is
// opened at both ends without blocking, which lets a writer or a reader
// blocked in its open go on: the writer's bytes are drained until the call
// ends (so it never meets a full pipe or a closed one), the reader meets the
// end of the data. A writer is opened and closed again on every turn, so a
// call that opens the FIFO once more for reading is released too. The thread
// is joined before this returns false.
inline bool ends_without_fifo_partner(std::string const& fifo, std::function<void()> const& call, int ms = 5000) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    if (eventually([&] { return done.load(); }, ms)) {
        worker.join();
        return true;
    }
    int const reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    while (!done) {
        // Succeeds while a reader is open: ours, or the call's own.
        int const writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        if (reader < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        pollfd p{reader, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[4096];
            if (::read(reader, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    worker.join();
    if (reader >= 0) ::close(reader);
    return false;
}

}  // namespace twtest
