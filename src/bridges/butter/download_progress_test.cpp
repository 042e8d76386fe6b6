// The progress reports turned into page events, without the framework itself.
#include <gtest/gtest.h>

#include <bridgehelper/bridge_helper.h>

#include <string>
#include <vector>

#include "download_progress.h"

namespace {

// Collects the events of the process while it lives.
struct EventLog {
  EventLog() { BridgeHelperAddEventCallback(&EventLog::record, this); }
  ~EventLog() { BridgeHelperRemoveEventCallback(this); }
  static void record(char const* type, char const* data, void* user) {
    static_cast<EventLog*>(user)->all.push_back(std::string(type) + " " + data);
  }
  std::vector<std::string> all;
};

struct Report {
  char const* key;
  char const* message;
  double progress;
};

TEST(DownloadProgress, OnlyTransfersOfNonListFilesBecomeEvents) {
  using brioche::bridge::internal::DownloadProgress;
  using brioche::bridge::internal::DownloadUrlRecord;
  EventLog log;
  DownloadUrlRecord record;
  Report const reports[] = {
      {"Downloader.downloading", "1/2", 0.5},               // nothing started yet
      {"Downloader.download", "http://h/list.json", 0},     // update list: no address kept
      {"Downloader.downloading", "5/10", 0.5},
      {"Downloader.download", "http://h/app-7.1.tar.gz", 0},
      {"Downloader.downloading", "1048576/4194304", 0.25},
      {"Plugin.update", "alpha", 0.2},                      // not the downloader's
      {"Downloader.download", "http://h/again.json", 0},    // keeps the installer's address
      {"Downloader.downloading", nullptr, 1},
      {"Downloader.download", nullptr, 0},                  // no address: nothing changes
      {"Downloader.downloading", "7/-", -1},
      {nullptr, "ignored", 0},
  };
  for (Report const& r : reports) DownloadProgress(r.key, r.message, r.progress, &record);
  DownloadProgress("Downloader.downloading", "1/1", 1, nullptr);  // no record: nothing at all
  std::vector<std::string> const expected = {
      R"(downloadProgress {"message":"1048576/4194304","progress":0.25,"url":"http://h/app-7.1.tar.gz"})",
      R"(downloadProgress {"progress":1,"url":"http://h/app-7.1.tar.gz"})",
      R"(downloadProgress {"message":"7/-","progress":-1,"url":"http://h/app-7.1.tar.gz"})",
  };
  EXPECT_EQ(log.all, expected);
}

}  // namespace
