/* Record types of the maker's user-proof correction library, as the swing
 * sensor's correlation records nest them (little-endian doubles, no
 * padding), and the stand-in's one function (libkmcorr_x64.so). */
#ifndef TW_OUTSIDE_LIBKMCORR_H
#define TW_OUTSIDE_LIBKMCORR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KMCORR_G2XYZcnt { double X, Y, Z; } KMCORR_G2XYZcnt;  /* 24 bytes */
typedef struct KMCORR_StdXYZ { double X, Y, Z; } KMCORR_StdXYZ;      /* 24 bytes */
typedef struct KMCORR_G2RGBems { double R, G, B; } KMCORR_G2RGBems;  /* 24 bytes */

/* 192 bytes. */
typedef struct KMCORR_CALDATA_USERPROOF {
  KMCORR_G2XYZcnt XYZ0;
  KMCORR_StdXYZ XYZBlack;
  double a[3][3];
  double b[3][3];
} KMCORR_CALDATA_USERPROOF;

/* 240 bytes: five patches, black before white. */
typedef struct KMCORR_MEASDATA_USERPROOF {
  KMCORR_StdXYZ referenceRed, referenceGreen, referenceBlue, referenceBlack, referenceWhite;
  KMCORR_G2XYZcnt red, green, blue, black, white;
} KMCORR_MEASDATA_USERPROOF;

/* 432 bytes. */
typedef struct KMCORR_CALDATA_CORRECT {
  KMCORR_G2XYZcnt reference[9];
  KMCORR_StdXYZ XYZ[9];
} KMCORR_CALDATA_CORRECT;

/* 432 bytes. */
typedef struct KMCORR_MEASDATA_CORRECT_GRAY {
  KMCORR_StdXYZ reference[9];
  KMCORR_G2RGBems RGB[9];
} KMCORR_MEASDATA_CORRECT_GRAY;

#define KMCORR_API __attribute__((visibility("default")))

/* New user-proof calibration data for an adjusted luminance: the stand-in
 * writes the current data with XYZ0 scaled by adjusted / white and answers
 * 0; 1 for a null record or a zero white. Its arguments are kept in the
 * world's call book, and tws_inject chooses another answer (writing nothing). */
KMCORR_API int32_t KMCORRRemakeUserProofWithAdjustLumi(double adjusted, double white,
                                                       KMCORR_CALDATA_USERPROOF const* current,
                                                       KMCORR_CALDATA_USERPROOF* output);

#ifdef __cplusplus
}

static_assert(sizeof(KMCORR_CALDATA_USERPROOF) == 192);
static_assert(sizeof(KMCORR_MEASDATA_USERPROOF) == 240);
static_assert(sizeof(KMCORR_CALDATA_CORRECT) == 432);
static_assert(sizeof(KMCORR_MEASDATA_CORRECT_GRAY) == 432);
#endif

#endif
