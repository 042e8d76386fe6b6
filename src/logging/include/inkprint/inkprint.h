/* libinkprint: leveled log records kept in a pool per logger and written by
 * the logger's writer thread into rotated files of its output folder, with
 * command files ("set_level", "get_all_logs") dropped into that folder.
 * Every function may be called from any thread, at any time.
 *
 * Conventions for every function below:
 * - Handles: an Inkprint pointer comes from inkprint_get_logger (the
 *   process's default logger, owned by the library) or inkprint_create (owned
 *   by the caller until inkprint_release). A null logger is ignored.
 * - Texts are NUL-terminated UTF-8; paths use '/'. Module, message and
 *   format texts of the log calls must not be null.
 * - Levels (InkprintLevel): 0 core, 1 trace, 2 debug, 3 info, 4 warn,
 *   5 error, 6 fatal. A record is written when its level is at least the
 *   logger's output level. Other values are accepted and written "unknown".
 * - Nothing reports an error except inkprint_output_all_logs (1 written,
 *   0 not) and inkprint_create (null for a null folder). No function throws.
 * - Log calls never touch the disk (fatal records and console output
 *   aside): they copy the record into the pool under a short lock.
 * - Files the logger opens are never opened through a symbolic link.
 * - The unlock key of the command files is read from the environment
 *   variable INKPRINT_UNLOCK_KEY when a logger is made; when it is unset or
 *   empty the built-in key "6F1D3A7E-2B94-4C58-9E03-D7A1C4B862F0" applies.
 */
#ifndef INKPRINT_INKPRINT_H
#define INKPRINT_INKPRINT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define INKPRINT_API __attribute__((visibility("default")))

#ifdef __cplusplus
class Inkprint;
#else
typedef struct Inkprint Inkprint;
#endif

typedef int32_t InkprintLevel;
enum {
    INKPRINT_LEVEL_CORE = 0,
    INKPRINT_LEVEL_TRACE = 1,
    INKPRINT_LEVEL_DEBUG = 2,
    INKPRINT_LEVEL_INFO = 3,
    INKPRINT_LEVEL_WARN = 4,
    INKPRINT_LEVEL_ERROR = 5,
    INKPRINT_LEVEL_FATAL = 6
};

/* The system's 32-bit boolean: only 1 is true. */
#ifndef MM_BOOL_DEFINED
#define MM_BOOL_DEFINED
typedef int32_t MmBool;
#define MmFalse ((MmBool)0)
#define MmTrue ((MmBool)1)
#endif

/* The default logger: no output folder until one is set. */
INKPRINT_API Inkprint* inkprint_get_logger(void);
/* A new, independent logger writing into folder (which must exist) with the
 * file name stem name (null or empty: "inkprint"). Null for a null folder;
 * an empty folder gives a logger that only pools its records. */
INKPRINT_API Inkprint* inkprint_create(const char* folder, const char* name);
/* Writes pending records and ends the threads. A created logger is then
 * destroyed; the default logger stays usable. */
INKPRINT_API void inkprint_release(Inkprint* logger);

INKPRINT_API void inkprint_log(Inkprint* logger, const char* module, InkprintLevel level,
                               const char* message);
/* printf-style; a message that does not fit in 16 times (format length +
 * 256) bytes is logged empty. */
INKPRINT_API void inkprint_logf(Inkprint* logger, const char* module, InkprintLevel level,
                                const char* format, ...) __attribute__((format(printf, 4, 5)));

/* Moves the output to folder and stem name; records not yet written go to
 * the new files, records already written are not written again. A null
 * folder is ignored; an empty folder closes the files. */
INKPRINT_API void inkprint_set_output_dir(Inkprint* logger, const char* folder, const char* name);
/* Any level but 0 is stored (core is reached only through a command file). */
INKPRINT_API void inkprint_set_output_level(Inkprint* logger, InkprintLevel level);
INKPRINT_API void inkprint_set_enabled_console_out(Inkprint* logger, MmBool enabled);
/* Ring size of the pool (15000 at creation; 0 is ignored). The newest
 * records are kept across a resize. */
INKPRINT_API void inkprint_set_pool_size(Inkprint* logger, uint32_t records);
/* Rotation by size: file <stem>-0.log is written, <stem>-1.log .. older. */
INKPRINT_API void inkprint_set_rotation(Inkprint* logger, int size_limit, int files);
/* Rotation by date: one file <stem>-YYYYMMDD.log per day, files_kept kept. */
INKPRINT_API void inkprint_set_rotation_with_date(Inkprint* logger, int files_kept);
/* Writes pending records now, on the calling thread. */
INKPRINT_API void inkprint_sync(Inkprint* logger);
/* Writes the lines of every pooled record at or above level, oldest first,
 * into the file at path (emptied first). 1 when written, 0 when not, and 0
 * without touching anything for level 0 or a null path. */
INKPRINT_API int inkprint_output_all_logs(Inkprint* logger, InkprintLevel level, const char* path);

#ifdef __cplusplus
}
#endif

#endif /* INKPRINT_INKPRINT_H */
