/* Film-emulation share of the emulation library: the checks of a 3D-LUT
 * file that the user picked. Each call is booked in the world's call book
 * with its path and answers a result injected for it (tws_inject with the
 * function's name) without reading the file.
 *
 * Conventions:
 * - path: the file's full path, UTF-8, NUL-terminated, "/" separators. A
 *   file above 64 MiB is not read and fails the check.
 * - Nothing is thrown; the file is only read.
 */
#ifndef TW_OUTSIDE_LIBMIMIC_FILMLUT_H
#define TW_OUTSIDE_LIBMIMIC_FILMLUT_H

#include <stdint.h>

#include "libmimic.h"

/* Codes of the .cube check. */
#define LIBMIMIC_CUBE_OK 0
#define LIBMIMIC_CUBE_BAD_DATA 1          /* a data line is not three numbers */
#define LIBMIMIC_CUBE_UNSUPPORTED 2       /* an unknown keyword, or a 1D table */
#define LIBMIMIC_CUBE_NO_SIZE 3           /* no LUT_3D_SIZE */
#define LIBMIMIC_CUBE_BAD_SIZE 4          /* LUT_3D_SIZE not an integer of 2..256 */
#define LIBMIMIC_CUBE_WRONG_COUNT 5       /* not size^3 data lines */
#define LIBMIMIC_CUBE_DUPLICATE_SIZE 6    /* LUT_3D_SIZE twice */
#define LIBMIMIC_CUBE_BAD_DOMAIN 7        /* DOMAIN_MIN/MAX not three numbers, or twice */
#define LIBMIMIC_CUBE_EMPTY_DOMAIN 8      /* a DOMAIN_MIN not below its DOMAIN_MAX */
#define LIBMIMIC_CUBE_KEYWORD_IN_DATA 9   /* a keyword after the first data line */
#define LIBMIMIC_CUBE_UNREADABLE 10       /* the file cannot be opened or read */
#define LIBMIMIC_CUBE_NULL_PATH (-1)

#ifdef __cplusplus
extern "C" {
#endif

/* A .cube LUT: 0 when valid, else one of the codes above. Lines: "#"
 * comments and blank lines anywhere; TITLE "text"; LUT_3D_SIZE n;
 * DOMAIN_MIN r g b and DOMAIN_MAX r g b (default 0 and 1); then n^3 lines
 * of three numbers. */
LIBMIMIC_API int32_t LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(char const* path);

/* A .3dl or .cub LUT (by the extension, any letter case): 1 when valid, 0
 * when not (or for another extension).
 * .3dl: "#" comments; optional "3DMESH" and "Mesh <in> <out>" lines; a line
 *   of n >= 2 increasing non-negative integers (the input positions); then
 *   n^3 lines of three non-negative integers.
 * .cub: the header comments "# width a a a" (a of 2..256) and "# Cube"
 *   (others allowed), then a^3 lines of three numbers, then "# end". */
LIBMIMIC_API uint32_t LIBMIMIC_FilmEmu_Check3DLUTFile(char const* path);

#ifdef __cplusplus
}
#endif

#endif
