/* libdispinfo2 stand-in: whether screens can be listed at all, and the
 * value helpers over its rectangle and size types. Same conventions as
 * libdispinfo2.h. */
#ifndef TW_OUTSIDE_LIBDISPINFO2_HELPERS_H
#define TW_OUTSIDE_LIBDISPINFO2_HELPERS_H

#include "libdispinfo2.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero: this system lists screens (always so over the world). */
MI_API int32_t MiSupportsScreen(void);
MI_API int32_t MiRectEqual(MiRect a, MiRect b);
MI_API int32_t MiSizeEqual(MiSize a, MiSize b);
MI_API MiSize MiSizeZero(void);

#ifdef __cplusplus
}
#endif

#endif
