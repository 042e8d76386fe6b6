// mtk::list_paths: the first level of a folder as a Result of path texts,
// over mtk_fs_list_paths (file-system order, "." and ".." left out).
// A folder that cannot be read gives code MTK_E_FAILED and no entries.
#pragma once

#include <string>
#include <vector>

#include "mtk/mtk.h"
#include "mtk/result.h"

namespace mtk {

inline Result<std::vector<std::string>> list_paths(const std::string& folder) {
    char** items = nullptr;
    const int count = mtk_fs_list_paths(folder.c_str(), 0, &items);
    if (count < 0) return Result<std::vector<std::string>>(Error(MTK_E_FAILED));
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        paths.emplace_back(items[i]);
        mtk_free(items[i]);
    }
    if (count > 0) mtk_free(items);
    return Result<std::vector<std::string>>(std::move(paths));
}

}  // namespace mtk
