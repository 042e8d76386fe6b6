// Before any test: the loaders of libsemolina look in the folder of the test
// libhoney first (and then in the program folder), so the sensor control
// bridge the tests see is the world's.
#include <gtest/gtest.h>

#include "bridge/dynamic_library.h"

namespace {

class LoaderFolders : public testing::Environment {
 public:
  void SetUp() override { brioche::set_library_exports_directory_override(std::string(TW_SEMOLINA_HONEY_DIR)); }
};

testing::Environment* const folders = testing::AddGlobalTestEnvironment(new LoaderFolders);

}  // namespace
