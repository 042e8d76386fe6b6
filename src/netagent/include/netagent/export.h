// What the agent library exports; everything else stays hidden.
#pragma once

#define TW_NETAGENT_API __attribute__((visibility("default")))
