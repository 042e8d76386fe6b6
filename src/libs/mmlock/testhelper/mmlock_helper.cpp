// Test helper: takes monitor locks in a process of its own. One command per
// stdin line, "<verb> <product> <serial>", answered with the result code in
// decimal: init, release, short (waits), tryshort, unshort, long, unlong,
// order, unorder; "exit" ends the process.
#include <iostream>
#include <sstream>
#include <string>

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
        std::cout << code << std::endl;
    }
    return 0;
}
