/* libmtk: the small portable tool kit under the logging library: memory
 * release, version, the executable's and desktop's folders, folder listing,
 * recursive locks, threads, sleeping, clocks and local-time texts.
 * Every function may be called from any thread.
 *
 * Conventions for every function below:
 * - Status: functions returning mtk_status give MTK_OK (0) on success or one
 *   of the negative MTK_E_* codes; other functions document a sentinel.
 *   A null handle or null required pointer gives MTK_E_INVALIDARG.
 * - Texts are NUL-terminated UTF-8; paths use '/'.
 * - Buffer-size protocol (buf, *size): with a null buf, *size receives the
 *   bytes needed including the NUL and the result is MTK_OK. With a buf,
 *   *size is its capacity; a too-small capacity gives MTK_E_BUFSIZE and
 *   leaves buf untouched. *size is not changed on return with a buf.
 * - Ownership: memory the kit hands out (mtk_fs_list_paths) is released with
 *   mtk_free, each text first, then the array.
 * - Handles: mtk_mutex and mtk_thread are opaque. A mutex lives from
 *   mtk_mutex_create to mtk_mutex_release. A thread handle lives until a
 *   successful join (which frees it) or a detach (after which the caller must
 *   not touch it); one thread only may join or detach a given handle.
 * - Millisecond counts: a negative count means "without limit" for waits
 *   (mtk_mutex_try_lock_for, mtk_thread_join_with_timeout) and "do not
 *   sleep" for mtk_sleep.
 * - Exceptions: nothing throws, except mtk_time_get_td_min and the three
 *   functions that call it (mtk_time_get_local_time_iso_string,
 *   mtk_time_get_tz_iso_string, mtk_time_get_tz_iso_ext_string), which throw
 *   std::logic_error when the system clock or its breakdown fails. They are
 *   meant for C++ callers; a C caller must not use them.
 */
#ifndef MTK_MTK_H
#define MTK_MTK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MTK_API __attribute__((visibility("default")))

typedef int32_t mtk_status;

#define MTK_OK ((mtk_status)0)
#define MTK_E_FAILED ((mtk_status)0x80000000u)     /* "Failed." */
#define MTK_E_INVALIDARG ((mtk_status)0x80000001u) /* "Invalid argument." */
#define MTK_E_BUFSIZE ((mtk_status)0x80000003u)    /* "Invalid buffer size." */
#define MTK_E_TIMEOUT ((mtk_status)0x80000013u)    /* "Timed out." */

/* Version 0.5.0.2, one byte per component, most significant first. */
#define MTK_VERSION 0x00050002u

/* Bytes a caller must offer to the time and zone text functions. */
#define MTK_LOCAL_TIME_ISO_STRING_SIZE 25
#define MTK_TZ_ISO_STRING_SIZE 6
#define MTK_TZ_ISO_EXT_STRING_SIZE 7
/* Capacity mtk_fs_get_desktop_dir asks for at least. */
#define MTK_DESKTOP_DIR_MIN_SIZE 260

typedef struct mtk_mutex mtk_mutex;
typedef struct mtk_thread mtk_thread;
typedef void (*mtk_thread_routine)(void* arg);

/* Local time record. */
typedef struct mtk_time {
    uint16_t year;        /* four digits */
    uint16_t month;       /* 1..12 */
    uint16_t day_of_week; /* 0 is Sunday */
    uint16_t day;         /* 1..31 */
    uint16_t hour;        /* 0..23 */
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond; /* 0..999 */
} mtk_time;

/* Memory and version. mtk_free accepts null. */
MTK_API void mtk_free(void* p);
MTK_API uint32_t mtk_get_version(void);

/* Folders.
 * mtk_fs_list_paths: entries of folder as folder + "/" + name (a separator
 * is always added), in file-system order, "." and ".." left out; with
 * recursive == 1 a sub-folder is followed at once by its own entries
 * (symbolic links are listed but not followed). Returns the number of
 * entries, or -1 for a null argument or a folder that cannot be read. With
 * at least one entry *out receives a new array of texts (release with
 * mtk_free); with none the result is 0 and *out is left as it was.
 * mtk_fs_get_app_bundle_dir is the same as mtk_fs_get_executable_dir.
 * mtk_fs_get_desktop_dir: the user's desktop folder (XDG_DESKTOP_DIR from
 * user-dirs.dirs, else $HOME/Desktop). With a null buf *size receives 260,
 * or more when the folder needs more; a capacity below that gives
 * MTK_E_BUFSIZE; MTK_E_FAILED when no home folder is known. */
MTK_API int mtk_fs_list_paths(const char* folder, int recursive, char*** out);
MTK_API mtk_status mtk_fs_get_executable_dir(char* buf, uint32_t* size);
MTK_API mtk_status mtk_fs_get_app_bundle_dir(char* buf, uint32_t* size);
MTK_API mtk_status mtk_fs_get_desktop_dir(char* buf, uint32_t* size);

/* Recursive locks: the owner may lock again and unlocks as often as it
 * locked. Lock calls give MTK_OK when the lock is held, else MTK_E_FAILED
 * and the lock is not held. Unlock by a thread that does not hold the lock
 * gives MTK_E_FAILED. When a holder ends without unlocking, the next locker
 * obtains the lock (MTK_OK). mtk_mutex_create gives null when the system
 * refuses a lock object. */
MTK_API mtk_mutex* mtk_mutex_create(void);
MTK_API void mtk_mutex_release(mtk_mutex* m);
MTK_API mtk_status mtk_mutex_lock(mtk_mutex* m);
MTK_API mtk_status mtk_mutex_try_lock(mtk_mutex* m);
MTK_API mtk_status mtk_mutex_try_lock_for(mtk_mutex* m, int ms);
MTK_API mtk_status mtk_mutex_unlock(mtk_mutex* m);

/* Threads. mtk_thread_create starts routine(arg) at once; null when the
 * system cannot start a thread or routine is null. Join and detach give
 * MTK_E_FAILED for a handle that is no longer joinable or for a thread that
 * joins itself. A timed join that runs out of time gives MTK_E_TIMEOUT and
 * keeps the handle joinable. Identifiers are the system's thread ids, the
 * ones written into log lines; mtk_thread_get_id(null) is 0. */
MTK_API mtk_thread* mtk_thread_create(mtk_thread_routine routine, void* arg);
MTK_API mtk_status mtk_thread_detach(mtk_thread* t);
MTK_API mtk_status mtk_thread_join(mtk_thread* t);
MTK_API mtk_status mtk_thread_join_with_timeout(mtk_thread* t, int ms);
MTK_API uint32_t mtk_thread_get_id(mtk_thread* t);
MTK_API uint32_t mtk_thread_get_current_thread_id(void);
MTK_API void mtk_sleep(int ms);

/* Clocks and time texts.
 * mtk_get_msec: milliseconds since midnight UTC (0..86399999).
 * mtk_get_usage_time: user-mode CPU time of the process in microseconds.
 * mtk_time_get_local_time: fills *t from the local clock (null: no-op).
 * mtk_time_get_local_time_iso_string: writes "20210715T062903.123+0900"
 * (with_ms != 0) or "20210715T062903+0900" into buf (>= 25 bytes; null:
 * no-op). While a fixed text is set, its first 24 characters are written
 * instead; an empty or null text restores the clock.
 * mtk_time_get_td_min: offset of local time from UTC in minutes, positive
 * east of UTC, daylight-saving time included.
 * Zone texts: "Z" for offset 0, else "+hhmm"/"-hhmm" (basic, >= 6 bytes) or
 * "+hh:mm"/"-hh:mm" (extended, >= 7 bytes); offset_min null means the
 * current offset. They return the characters written, or -1 for a null buf
 * or an offset of 100 hours or more (buf then holds ""). */
MTK_API uint32_t mtk_get_msec(void);
MTK_API double mtk_get_usage_time(void);
MTK_API void mtk_time_get_local_time(mtk_time* t);
MTK_API void mtk_time_get_local_time_iso_string(int with_ms, char* buf);
MTK_API void mtk_time_set_local_time_iso_string_stub(const char* text);
MTK_API int mtk_time_get_td_min(void);
MTK_API int mtk_time_get_tz_iso_string(const int* offset_min, char* buf);
MTK_API int mtk_time_get_tz_iso_ext_string(const int* offset_min, char* buf);

#ifdef __cplusplus
}
#endif

#endif /* MTK_MTK_H */
