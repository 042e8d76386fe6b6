// Memory release and version of the tool kit.
#include <cstdlib>

#include "mtk/mtk.h"

extern "C" {

void mtk_free(void* p) { std::free(p); }

uint32_t mtk_get_version(void) { return MTK_VERSION; }

}  // extern "C"
