// Locks a file through libcream's FileLock export and holds it until killed
// or until its standard input ends: the other process of the lock tests.
// Usage: cream_lock_holder <library folder> <file>. Prints the answer text.
#include <unistd.h>

#include <string>

#include "cream_call.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CreamExport const lock = open_cream(argv[1], "FileLock");
  if (!lock) return 3;
  call_and_print(lock, "POST", std::string(R"({"path":")") + argv[2] + R"(","data":"held","type":"text"})");
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
