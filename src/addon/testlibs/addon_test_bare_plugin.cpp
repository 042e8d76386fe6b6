// A plug-in module's main library without StartPlugin or StopPlugin.
extern "C" __attribute__((visibility("default"))) int addon_test_bare_plugin_marker() { return 42; }
