// Test helper: takes monitor locks in a process of its own. One command per
// stdin line, "<verb> <product> <serial>", answered with the result code in
// decimal: init, release, short (waits), tryshort, unshort, long, unlong,
// order, unorder, hold (a short lock, waiting, on a thread that then stays
// until the process ends); "exit" ends the process.
#include <unistd.h>

#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "mmlock/mmlock.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb, product, serial;
        in >> verb >> product >> serial;
        char const* p = product.c_str();
        char const* s = serial.c_str();
        int32_t code = -1;
        if (verb == "exit") return 0;
        if (verb == "init") code = MMLInit();
        else if (verb == "release") code = MMLRelease();
        else if (verb == "short") code = MMLShortProcLock("Tintwise", p, s, 1);
        else if (verb == "tryshort") code = MMLShortProcLock("Tintwise", p, s, 0);
        else if (verb == "unshort") code = MMLShortProcUnlock("Tintwise", p, s);
        else if (verb == "long") code = MMLLongProcLock("Tintwise", p, s);
        else if (verb == "unlong") code = MMLLongProcUnlock("Tintwise", p, s);
        else if (verb == "order") code = MMLOrderLock("Tintwise", p, s);
        else if (verb == "unorder") code = MMLOrderUnlock("Tintwise", p, s);
        else if (verb == "hold") {
            std::promise<int32_t> taken;
            std::future<int32_t> result = taken.get_future();
            std::thread([taken = std::move(taken), product, serial]() mutable {
                taken.set_value(MMLShortProcLock("Tintwise", product.c_str(), serial.c_str(), 1));
                for (;;) pause();
            }).detach();
            code = result.get();
        }
        std::cout << code << std::endl;
    }
    return 0;
}
