// The resource exports of libtw7TWNetwork; no start or stop export: the
// agent runs only once the page asks for it, and TearDown stops it.
#include "agent_files.h"

TW7_RESOURCE_EXPORT(TWNetwork_ConnectionFile, tw7::bridge::TWNetwork_ConnectionFile)
TW7_RESOURCE_EXPORT(TWNetwork_ProxyFile, tw7::bridge::TWNetwork_ProxyFile)
