// The application's announcements: one JSON document with an "announces"
// member, fetched from the announcement address (or read from "file://"),
// kept for its time-to-live and handed out as compact JSON text in two
// calls. Caller's thread.
#pragma once

#include <cstdint>
#include <string>

#include "addon/plg.h"
#include "json_file.h"

namespace plg {

// Null buffer: writes length + 1 to *size. A buffer of at least that size
// gets the text and its zero byte (*size untouched); a smaller one
// PLG_E_FAILED and nothing copied.
Plg_Error getApplicationAnnounce(ApplicationInformation::AnnounceCache& cache, const std::string& url, char* buffer,
                                 uint32_t* size);

// Stores a new address and drops the cached text; the same address keeps it.
void setApplicationAnnounceUrl(ApplicationInformation& app, const std::string& url);

}  // namespace plg
