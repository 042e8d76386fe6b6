// Every resource class of libsemolina (the rows of resources.def).
#pragma once

#include "notification.h"
#include "power.h"
#include "screens.h"
#include "session.h"
#include "system_info.h"
