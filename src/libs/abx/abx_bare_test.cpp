// The library as on a desktop without either application: the stand-in is
// not reachable and no script host exists at the configured path... (filled in below)
#include <gtest/gtest.h>
