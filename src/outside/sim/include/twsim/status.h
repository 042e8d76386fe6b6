/* Device status codes that the simulated world and the stand-ins over it
 * answer: 0 success, small positive values success with a remark, negative
 * values failures (the codes of the maker's device status table). */
#ifndef TW_OUTSIDE_TWSIM_STATUS_H
#define TW_OUTSIDE_TWSIM_STATUS_H

#define TWS_OK 0
#define TWS_E_FAILED ((int32_t)0x80000000)          /* "Failed." */
#define TWS_E_INVALID_ARGUMENT ((int32_t)0x80000001) /* "Invalid argument." */
#define TWS_E_INVALID_BUFFER ((int32_t)0x80000002)   /* "Invalid buffer." */
#define TWS_E_INVALID_BUFFER_SIZE ((int32_t)0x80000003)
#define TWS_E_NOT_REGISTERED ((int32_t)0x80000005)   /* "Not registered." */
#define TWS_E_UNKNOWN ((int32_t)0x80000006)          /* "Unknown.": callers treat it as success */
#define TWS_E_UNSUPPORTED ((int32_t)0x80000007)      /* "Unsupported." */
#define TWS_E_OUT_OF_RANGE ((int32_t)0x8000000A)     /* "Out of range." */
#define TWS_E_NO_MORE_DATA ((int32_t)0x8000000B)     /* "No more data." */
#define TWS_E_LONG_LOCK_WAIT ((int32_t)0x8000000E)   /* "Long proc lock is wait." */
#define TWS_E_SHORT_LOCK_WAIT ((int32_t)0x8000000F)  /* "Short proc lock is wait." */
#define TWS_E_PRECONDITION ((int32_t)0x80000015)     /* "Invalid precondition." */
#define TWS_E_LOW_LUMINANCE ((int32_t)0x80000020)    /* "Measure low luminance error." */

#endif
