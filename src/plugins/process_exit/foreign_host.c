/* A host in plain C, with no C++ runtime of its own, that loads the
 * libraries in its own order: the monitor bridge and the bridge helper
 * before the plug-in framework, all privately. It starts the framework with
 * Plg_Init(1), lists the monitors on a thread of its own that then ends,
 * leaves a second thread in the middle of its own work, and ends:
 *
 *   foreign_host <registry> <bin> <exports> <mode>
 *
 * Mode "terminate": Plg_Terminate, then its handles closed, the framework's
 * first; "return": nothing, everything still loaded and started. Prints
 * "Monitors <status> <answer>" and exits 0 once main returns; anything else
 * is the libraries' doing. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef uint32_t (*Resource)(char const*, char const*, char const*, char const*);
typedef int32_t (*GetResponse)(uint32_t, char*, size_t*);

static Resource g_monitors;
static GetResponse g_get;

static void* open_library(char const* folder, char const* file) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, file);
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) fprintf(stderr, "%s: %s\n", file, dlerror());
    return library;
}

static void* list_monitors(void* unused) {
    (void)unused;
    uint32_t const id = g_monitors("{\"method\":\"GET\"}", "{}", "{}", "");
    size_t length = 0;
    int32_t const status = g_get(id, NULL, &length);
    char* text = calloc(length + 1, 1);
    if (text) g_get(id, text, &length);
    printf("Monitors %d %s\n", status, text ? text : "");
    free(text);
    return NULL;
}

static int g_hold[2];

/* A thread of the host's own, busy with its own business when main ends. */
static void* hold(void* unused) {
    (void)unused;
    char byte;
    while (read(g_hold[0], &byte, 1) != 0) {
    }
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: foreign_host <registry> <bin> <exports> <terminate|return>\n");
        return 2;
    }
    setvbuf(stdout, NULL, _IONBF, 0);
    char const* registry = argv[1];
    char const* bin = argv[2];
    char const* exports = argv[3];
    int const terminate = strcmp(argv[4], "terminate") == 0;

    void* pepper = open_library(exports, "libpepper_x64.so");
    void* helper = open_library(bin, "WebShellBridgeHelper_x64.so");
    void* addon = open_library(bin, "libAddon_x64.so");
    if (!pepper || !helper || !addon) return 2;
    void (*setup)(void) = (void (*)(void))dlsym(pepper, "Setup");
    g_monitors = (Resource)dlsym(pepper, "Monitors");
    g_get = (GetResponse)dlsym(helper, "BridgeHelperGetResponse");
    void (*set_encoding)(int32_t) = (void (*)(int32_t))dlsym(addon, "Plg_SetEncoding");
    void (*set_registry)(char const*) = (void (*)(char const*))dlsym(addon, "Plg_SetRegistryPath");
    void (*allow_others)(int32_t) = (void (*)(int32_t))dlsym(addon, "Plg_SetAllowsOtherUserAccess");
    int32_t (*init)(int32_t) = (int32_t (*)(int32_t))dlsym(addon, "Plg_Init");
    int32_t (*stop)(void) = (int32_t (*)(void))dlsym(addon, "Plg_Terminate");
    if (!g_monitors || !g_get || !set_encoding || !set_registry || !allow_others || !init || !stop) {
        fprintf(stderr, "an export is missing\n");
        return 2;
    }
    set_encoding(1);
    set_registry(registry);
    allow_others(1);
    if (init(1) < 0) {
        fprintf(stderr, "Plg_Init failed\n");
        return 2;
    }
    if (setup) setup();

    pthread_t caller;
    if (pthread_create(&caller, NULL, list_monitors, NULL) != 0) return 2;
    pthread_join(caller, NULL);
    pthread_t holder;
    if (pipe(g_hold) != 0 || pthread_create(&holder, NULL, hold, NULL) != 0) return 2;

    if (terminate) {
        printf("Plg_Terminate %d\n", stop());
        dlclose(addon);
        dlclose(pepper);
        dlclose(helper);
    }
    return 0;
}
