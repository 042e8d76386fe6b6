// A patch document is a PDF file that also carries, one per line, comment
// lines naming its cells:
//
//   % tw-cell <left> <top> <C> <M> <Y> <K>
//
// left and top in inches (the corner a crop box of that cell starts at),
// C, M, Y, K fractions 0..1. When the viewer crops a page to a box whose
// left and top match a cell (within 1/100 inch), the monitor under the
// window shows that cell, converted without a colour profile:
// R = (1 - C)(1 - K), G = (1 - M)(1 - K), B = (1 - Y)(1 - K). A document
// without such lines, or a window on no screen, changes no monitor.
#include "deskapps_display.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "twsim/devices.hpp"
#include "twsim/twsim.h"

namespace deskapps {

void showCroppedCell(std::string const& documentPath, std::array<int, 4> const& windowFrame,
                     std::array<int, 4> const& crop) {
    double const left = crop[0] / 72.0, top = crop[1] / 72.0;
    std::ifstream in(documentPath, std::ios::binary);
    std::string line;
    bool found = false;
    double c = 0, m = 0, y = 0, k = 0;
    while (!found && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string percent, word;
        double l = 0, t = 0;
        if (!(fields >> percent >> word) || percent != "%" || word != "tw-cell") continue;
        if (!(fields >> l >> t >> c >> m >> y >> k)) continue;
        found = std::fabs(l - left) < 0.01 && std::fabs(t - top) < 0.01;
    }
    if (!found) return;
    int const cx = (windowFrame[0] + windowFrame[2]) / 2, cy = (windowFrame[1] + windowFrame[3]) / 2;
    for (tws::Screen const& s : tws::screenLayout()) {
        if (cx < s.x || cx >= s.x + s.width || cy < s.y || cy >= s.y + s.height) continue;
        tws_show_patch(s.serial.c_str(), s.product.c_str(), (1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k));
        return;
    }
}

}  // namespace deskapps
