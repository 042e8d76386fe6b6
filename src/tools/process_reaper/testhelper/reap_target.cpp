// Test helper: a process to be ended, living at most 30 seconds.
#include <unistd.h>

int main() {
    for (int i = 0; i < 300; ++i) usleep(100000);
    return 0;
}
