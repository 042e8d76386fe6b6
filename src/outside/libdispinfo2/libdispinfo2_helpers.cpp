// Value helpers of the screen types; the world always lists screens.
#include "libdispinfo2_helpers.h"

int32_t MiSupportsScreen(void) { return 1; }

int32_t MiRectEqual(MiRect a, MiRect b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int32_t MiSizeEqual(MiSize a, MiSize b) { return a == b; }

MiSize MiSizeZero(void) { return 0; }
