// Umbrella header of the JSON library: the value, its reader and its writer.
#pragma once

#include "pocketjson/value.h"
#include "pocketjson/parser.h"
#include "pocketjson/serializer.h"
