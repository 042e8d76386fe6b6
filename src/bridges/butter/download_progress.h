// The progress callback handed to the plug-in framework while a download
// runs: it turns the framework's downloader reports into "downloadProgress"
// events for the page. Runs on the downloading thread; touches only the
// record it is given.
#pragma once

#include <string>

namespace brioche::bridge::internal {

// The address of the file being downloaded, owned by one download call.
// Update lists (".json" addresses) fetched on the way do not replace it.
struct DownloadUrlRecord {
  std::string url;
};

// `user` is a DownloadUrlRecord*; null makes the call do nothing.
void DownloadProgress(char const* key, char const* message, double progress, void* user);

}  // namespace brioche::bridge::internal
