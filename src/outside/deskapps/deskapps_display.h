// The viewer's picture on the world's monitors: a cropped page of a patch
// document shows its cell's colour on the monitor whose screen holds the
// document window's centre. Private to the stand-in.
#pragma once

#include <array>
#include <string>

namespace deskapps {

// frame and crop as [left, top, right, bottom]; the window frame in desktop
// pixels, the crop in points (1/72 inch) of the page.
void showCroppedCell(std::string const& documentPath, std::array<int, 4> const& windowFrame,
                     std::array<int, 4> const& crop);

}  // namespace deskapps
