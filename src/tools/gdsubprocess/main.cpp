// gdsubprocess: hosts the measurement-device library in a process of its
// own. The command line belongs to the library that starts the host; it is
// handed over unchanged, and the library's result is the exit code. Writes
// nothing. (The Windows host sets up COM around the call; nothing here needs
// it.)
#include "libgaugedevice_host.h"

int main(int argc, char** argv) { return GDExecSubprocess(argc, argv); }
