// The resource exports of libcream, each building its resource object for
// one call (bridge/bridge_template.h), and the library's logger and host.
#include "bridge/bridge_template.h"
#include "resources.h"

BRIOCHE_BRIDGE_LIBRARY(brioche::CreamLogger, "cream")

BRIDGE_EXPORT(Path, brioche::bridge::Path)
BRIDGE_EXPORT(File, brioche::bridge::File)
BRIDGE_EXPORT(FileMove, brioche::bridge::FileMove)
BRIDGE_EXPORT(FileCopy, brioche::bridge::FileCopy)
BRIDGE_EXPORT(FileDownload, brioche::bridge::FileDownload)
BRIDGE_EXPORT(FileLock, brioche::bridge::FileLock)
BRIDGE_EXPORT(Directory, brioche::bridge::Directory)
BRIDGE_EXPORT(DirectoryMove, brioche::bridge::DirectoryMove)
BRIDGE_EXPORT(DirectoryCopy, brioche::bridge::DirectoryCopy)
BRIDGE_EXPORT(ZipCompress, brioche::bridge::ZipCompress)
BRIDGE_EXPORT(ZipDecompress, brioche::bridge::ZipDecompress)
BRIDGE_EXPORT(Hash, brioche::bridge::Hash)
