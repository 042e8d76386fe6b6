// Makes one request of libcream through its exports in a process of the
// unprivileged account 65534 (when started as root; otherwise as the caller):
// the other user of the tests of what a copy may replace.
// Usage: cream_request_as_nobody <library folder> <resource> <method> <data>.
// Prints the status, a blank and the answer text.
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "cream_call.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  CreamExport const cream = open_cream(argv[1], argv[2]);
  if (!cream) return 3;
  // The group first: once the user is dropped, the group can no longer be.
  uid_t const nobody = 65534;
  if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                           ::setresuid(nobody, nobody, nobody) != 0))
    return 5;
  // Changing ids makes the process untraceable, which the leak check at exit needs.
  ::prctl(PR_SET_DUMPABLE, 1);
  call_and_print(cream, argv[3], argv[4]);
  return 0;
}
