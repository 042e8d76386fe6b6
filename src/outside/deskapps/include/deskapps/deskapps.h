/* Stand-in of the desktop applications that the automation library drives:
 * automation objects addressed by programmatic identifier and dispatch ID
 * over a simulated PDF viewer, the uninstall entries of the two registry
 * views and the product versions of executable files. libabx opens this
 * library at run time by its bare file name (libdeskapps_x64.so); it lives in
 * a folder of its own (<bin>/deskapps), so only a program that links it or
 * puts that folder on LD_LIBRARY_PATH reaches it, and a desktop without it
 * behaves as one without the applications.
 *
 * The world: the "desktopApps" member of the file named by
 * TINTWISE_DEVICE_WORLD (read on first use), or what a test loads with
 * desk_load_text. Without either: the viewer's objects are registered, no
 * uninstall entry, no product version.
 *
 *   "desktopApps": {
 *     "pdfViewer": {"registered": true},
 *     "uninstall": {"64": [{"key": "{A1}", "values": {"DisplayName": "...", "VersionMajor": 11}}],
 *                   "32": [...]},
 *     "productVersions": {"Acrobat.exe": "11.0.23"}
 *   }
 *
 * A text value is a string value of the registry, an integer a 32-bit number,
 * anything else a binary value. The 32-bit view answers both the plain
 * uninstall key and its Wow6432Node form; the 64-bit view answers the plain
 * key from "64" and the Wow6432Node form from "32".
 *
 * Conventions: results are int32_t, 0 success, else an HRESULT-like code
 * below. Texts are UTF-8. Every call is thread-safe (one lock). */
#ifndef TW_OUTSIDE_DESKAPPS_H
#define TW_OUTSIDE_DESKAPPS_H

#include <stddef.h>
#include <stdint.h>

#define DESK_OK 0
#define DESK_E_CLASSNOTREG ((int32_t)0x80040154)
#define DESK_E_MEMBERNOTFOUND ((int32_t)0x80020003)
#define DESK_E_BADPARAMCOUNT ((int32_t)0x8002000E)
#define DESK_E_TYPEMISMATCH ((int32_t)0x80020005)
#define DESK_E_GONE ((int32_t)0x80010108) /* the object's window was closed */
#define DESK_E_INVALIDARG ((int32_t)0x80070057)
#define DESK_E_NOTFOUND ((int32_t)0x80070002)
#define DESK_E_MOREDATA ((int32_t)0x800700EA)

/* Variant types (the automation numbers). */
#define DESK_VT_EMPTY 0
#define DESK_VT_I2 2
#define DESK_VT_I4 3
#define DESK_VT_BSTR 8
#define DESK_VT_DISPATCH 9
#define DESK_VT_BOOL 11
#define DESK_VT_NULL 1

#define DESK_INVOKE_METHOD 1
#define DESK_INVOKE_PROPERTYPUT 4

/* Registry value types. */
#define DESK_REG_SZ 1
#define DESK_REG_BINARY 3
#define DESK_REG_DWORD 4

#ifdef __cplusplus
extern "C" {
#endif

#define DESK_API __attribute__((visibility("default")))

typedef struct DeskObject DeskObject;

/* One argument or result. text is owned by the variant when it is a result
 * (desk_variant_clear frees it); object holds one reference. */
typedef struct DeskVariant {
    int32_t type;
    int32_t i4;   /* DESK_VT_I4, DESK_VT_BOOL (-1 true, 0 false) */
    int16_t i2;   /* DESK_VT_I2 */
    char* text;   /* DESK_VT_BSTR; a null text is a null string */
    DeskObject* object; /* DESK_VT_DISPATCH */
} DeskVariant;

/* Creates and runs an instance of the class of progId; *object gets one
 * reference. DESK_E_CLASSNOTREG when the class is not registered. */
DESK_API int32_t desk_create_object(char const* progId, DeskObject** object);
DESK_API void desk_release(DeskObject* object);
/* Calls member dispId as a method (DESK_INVOKE_METHOD) or sets a property
 * (DESK_INVOKE_PROPERTYPUT, one argument). result may be null. */
DESK_API int32_t desk_invoke(DeskObject* object, int32_t dispId, int32_t kind, DeskVariant const* args,
                             int32_t count, DeskVariant* result);
DESK_API void desk_variant_clear(DeskVariant* variant);

/* Registry reading under HKEY_LOCAL_MACHINE. view: 64 or 32. */
typedef struct DeskKey DeskKey;
DESK_API int32_t desk_reg_open(int32_t view, char const* path, DeskKey** key);
/* The name of subkey index; DESK_E_NOTFOUND past the last. size counts the
 * terminating NUL; DESK_E_MOREDATA when the name does not fit. */
DESK_API int32_t desk_reg_enum_key(DeskKey* key, uint32_t index, char* name, size_t size);
DESK_API int32_t desk_reg_open_subkey(DeskKey* key, char const* name, DeskKey** subkey);
/* A value: *type, and in data (size bytes; *written) a NUL-terminated text
 * for DESK_REG_SZ, four bytes (host order) for DESK_REG_DWORD. */
DESK_API int32_t desk_reg_query(DeskKey* key, char const* name, int32_t* type, void* data, size_t size,
                                size_t* written);
DESK_API void desk_reg_close(DeskKey* key);

/* The product version of an executable file (by the base name of path);
 * DESK_E_NOTFOUND when the file has none. */
DESK_API int32_t desk_product_version(char const* path, char* text, size_t size);

/* ---- control interface of the tests ---- */

/* Replaces the world with the "desktopApps" object given as text (the
 * member's value); forgets the viewer's windows, the log and the faults.
 * Non-zero with a reason in error for a malformed text. */
DESK_API int32_t desk_load_text(char const* json, char* error, size_t size);
/* Back to the world of the file (or the default) and a fresh viewer. */
DESK_API void desk_reset(void);
/* The calls so far, one line each, "\n" after each:
 *   create <progId>                       -> after it: " = 0x<result>"
 *   <class>#<dispId>(<args>) = <result>   a method
 *   <class>.<dispId> := <arg>             a property put
 *   release <class>
 * args are i:<n>, s:<n>, b:<n>, t:<text>, null, rect(<l>,<t>,<r>,<b>) or
 * obj:<class>; the result likewise, or err:0x<code>. Classes: AcroExch.App,
 * AcroExch.AVDoc, AcroExch.PDDoc, AcroExch.AVPageView, AcroExch.PDPage,
 * AcroExch.Rect. The answer is the number of bytes the whole log needs with
 * its NUL; text gets what fits. */
DESK_API size_t desk_call_log(char* text, size_t size);
DESK_API void desk_clear_log(void);
/* The viewer as JSON: {"running", "shown", "maximized", "frame": [l,t,r,b],
 * "windows": [{"path", "name", "pages", "page", "zoomFit", "front",
 * "maximized", "frame", "crops": {"<page>": [l,t,r,b]}}]}. */
DESK_API size_t desk_viewer_state(char* text, size_t size);
/* The next count calls of what (a class name for its creation, or
 * "<class>#<dispId>" for a member) answer: for a creation the code given,
 * for a member the integer result given (code 0) or the failure code. */
DESK_API void desk_inject(char const* what, int32_t code, int32_t result, int32_t count);
/* The user closes a viewer window, outside the automation. */
DESK_API void desk_user_close(char const* name);

#ifdef __cplusplus
}
#endif

#endif
