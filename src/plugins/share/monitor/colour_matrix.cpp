#include "monitor/colour_matrix.h"

#include <array>

#include "monitor/json_values.h"
#include "monitor/matrix.h"
#include "monitor/mmc.h"
#include "monitor/model_checks.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

uint16_t readSlot(std::string const& serial, std::string const& product) {
    uint16_t count = 0;
    checkMmError(MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &count), "Get color matrix count.");
    return colorMatrixSlot(count);
}

pocketjson::Value rowOrder(Matrix const& m) {
    pocketjson::Value out(pocketjson::Type::Array);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.push_back(pocketjson::Value(m(r, c)));
    return out;
}

}  // namespace

uint16_t colorMatrixSlot(uint16_t count) { return static_cast<uint16_t>((int32_t(count) - 1) / 2); }

pocketjson::Value getColorMatrix(std::string const& serial, std::string const& product, int32_t mode) {
    uint16_t const slot = readSlot(serial, product);
    std::array<double, 9> m{};
    if (mode == -1)
        checkMmError(MmCtrlGetColorMatrix32(serial.c_str(), product.c_str(), slot, m.data()), "Get color matrix.");
    else
        checkMmError(MmCtrlGetColorMatrix32AtMode(serial.c_str(), product.c_str(), mode, slot, m.data()),
                     "Get color matrix at mode.");
    return json::fromDoubleArray(m.data(), m.size());
}

void setColorMatrixFromJson(std::string const& serial, std::string const& product, pocketjson::Value const& matrix) {
    uint16_t const slot = readSlot(serial, product);
    std::array<double, 9> m{};
    json::toDoubleArray(matrix, m.data(), m.size());
    checkMmError(MmCtrlSetColorMatrix32(serial.c_str(), product.c_str(), slot, m.data()), "Set color matrix.");
}

pocketjson::Value getColorMatrixGains(std::string const& serial, std::string const& product, int32_t mode) {
    std::vector<double> m = json::toDoubleVector(getColorMatrix(serial, product, mode));
    m.resize(9, 0.0);
    double const red = (m[1] + m[0]) + m[2];
    double const green = (m[4] + m[3]) + m[5];
    double const blue = (m[7] + m[6]) + m[8];
    Matrix const gains = Matrix::diagonal(red, green, blue);
    // A zero row sum leaves the gain matrix singular; its "inverse" is then
    // the gain matrix itself, as the matrix class answers.
    Matrix const emulation = gains.inverse() * Matrix(m.data());
    pocketjson::Value out(pocketjson::Type::Object);
    out["gain"]["red"] = red;
    out["gain"]["green"] = green;
    out["gain"]["blue"] = blue;
    out["gainMatrix"] = rowOrder(gains);
    out["emulationMatrix"] = rowOrder(emulation);
    return out;
}

std::vector<uint32_t> enumGammaIndices(std::string const& serial, std::string const& product) {
    return enumerateCodes(serial, product, MmCtrlEnumGammaIndex, "Enum gamma index.");
}

void setGammaIndex(std::string const& serial, std::string const& product, uint32_t index) {
    if (index == 253 && isSingleCalibrationModel(product)) {
        int32_t value = -1;
        checkMmError(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &value), "Get claritone.");
        if (value == 34) return;
    }
    checkMmError(MmCtrlSetGammaIndex(serial.c_str(), product.c_str(), index), "Set gamma index.");
}

}  // namespace tw7::monitor
