// The resource exports of libtw7ApiServer.
#include "api_resources.h"

TW7_RESOURCE_EXPORT(Api_Server, tw7::bridge::Api_Server)
TW7_RESOURCE_EXPORT(Api_Server_Result, tw7::bridge::Api_Server_Result)
