// Test helper: a process to be ended, living at most 30 seconds. Says
// "running" once it runs, so that a test need not guess when that is.
#include <unistd.h>

int main() {
    static char const kRunning[] = "running\n";
    if (write(1, kRunning, sizeof kRunning - 1) < 0) return 1;
    for (int i = 0; i < 300; ++i) usleep(100000);
    return 0;
}
