/*
 * Serves the zip requests: each Post reads the source and destination paths from the request data,
 * checks the source, runs the archive function and echoes both paths.
 */
#include "resources.h"
#include "zip_archive.h"

namespace brioche::bridge {

namespace {

BridgeResult both_paths(cream::SourceAndDestination const& paths) {
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["srcPath"] = paths.source.string();
  answer["dstPath"] = paths.destination.string();
  return BridgeResultOK(answer);
}

}  // namespace

BridgeResult ZipCompress::Post(BridgeData const& request) {
  uri += "FileSystem/Zip/Compress";
  auto const paths = cream::source_and_destination(request.data, "Input path is not existed.");
  // A source that is neither file nor folder ends here with status 400, whereas a failed
  // compression below gives 500.
  BridgeCheckRequestCondition(fs::is_file(paths.source) || fs::is_directory(paths.source),
                              "Input path is not existed.");
  BridgeCheckError(ZipCompressTo(paths.source, paths.destination), "Failed to compress src path as a zip file.");
  return both_paths(paths);
}

BridgeResult ZipDecompress::Post(BridgeData const& request) {
  uri += "FileSystem/Zip/Decompress";
  auto const paths = cream::source_and_destination(request.data, "Input path is not existed.");
  BridgeCheckRequestCondition(fs::is_file(paths.source), "Input path is not existed.");
  // Entries extracted before a failure stay, so a 500 can leave the destination folder partly
  // filled.
  BridgeCheckError(ZipDecompressTo(paths.source, paths.destination), "Failed to decompress src path.");
  return both_paths(paths);
}

}  // namespace brioche::bridge
