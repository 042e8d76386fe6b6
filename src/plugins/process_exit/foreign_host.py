"""An automation script's host: Python loading the libraries through ctypes
(framework first, then the bridge helper and the monitor bridge), the
framework started with Plg_Init(1), the monitors listed from a thread of the
interpreter's, and the interpreter's own ending:

    python3 foreign_host.py <registry> <bin> <exports> <terminate|return>

"terminate" calls Plg_Terminate before the end, "return" leaves everything
loaded and started. Prints "Monitors <status> <answer>"; the exit status is
the interpreter's unless the libraries end the process otherwise."""
import ctypes
import os
import sys
import threading


def main():
    registry, bin_dir, exports, mode = sys.argv[1:5]
    addon = ctypes.CDLL(os.path.join(bin_dir, "libAddon_x64.so"))
    helper = ctypes.CDLL(os.path.join(bin_dir, "WebShellBridgeHelper_x64.so"))
    pepper = ctypes.CDLL(os.path.join(exports, "libpepper_x64.so"))

    addon.Plg_SetEncoding.argtypes = [ctypes.c_int32]
    addon.Plg_SetRegistryPath.argtypes = [ctypes.c_char_p]
    addon.Plg_SetAllowsOtherUserAccess.argtypes = [ctypes.c_int32]
    addon.Plg_Init.argtypes = [ctypes.c_int32]
    addon.Plg_Init.restype = ctypes.c_int32
    addon.Plg_Terminate.restype = ctypes.c_int32
    pepper.Monitors.argtypes = [ctypes.c_char_p] * 4
    pepper.Monitors.restype = ctypes.c_uint32
    get = helper.BridgeHelperGetResponse
    get.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.POINTER(ctypes.c_size_t)]
    get.restype = ctypes.c_int32

    addon.Plg_SetEncoding(1)
    addon.Plg_SetRegistryPath(registry.encode())
    addon.Plg_SetAllowsOtherUserAccess(1)
    if addon.Plg_Init(1) < 0:
        print("Plg_Init failed", flush=True)
        return 2
    if hasattr(pepper, "Setup"):
        pepper.Setup()

    def list_monitors():
        answer = pepper.Monitors(b'{"method":"GET"}', b"{}", b"{}", b"")
        length = ctypes.c_size_t(0)
        status = get(answer, None, ctypes.byref(length))
        text = ctypes.create_string_buffer(length.value + 1)
        get(answer, text, ctypes.byref(length))
        print("Monitors", status, text.value.decode(errors="replace"), flush=True)

    caller = threading.Thread(target=list_monitors)
    caller.start()
    caller.join()
    if mode == "terminate":
        print("Plg_Terminate", addon.Plg_Terminate(), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
