// The image editor control (filled in below).
#include "abx_test_support.h"
