// ICC profiles the core plug-in's tests make with IccWrap: display profiles
// of a given description and curve, printer profiles with conversion
// tables, and profiles holding chosen description records.
#pragma once

#include <gtest/gtest.h>

#include <iccwrap/IccWrap.h>

#include "files/sample_display_record.h"

#include <string>
#include <utility>
#include <vector>

namespace core_test {

inline void save(int32_t handle, std::string const& path) {
    ASSERT_EQ(IccProfSaveUTF8(handle, path.c_str()), IccProfSuccess) << path;
    IccProfClose(handle);
}

// A version 2 display profile through IccWrap's builder.
inline void writeDisplayProfile(std::string const& path, std::string const& description, double luminance = 0,
                                IccProfExtTRC const& curve = gammaCurve(2.2)) {
    int32_t const h = IccProfExtCreateDisplayProfileUTF8(ICCPROF_EXT_VERSION2, description.c_str(), nullptr,
                                                         displayRecord(luminance, curve), 0, 0);
    ASSERT_NE(h, 0) << path;
    save(h, path);
}

// A printer profile: 'prtr', 'CMYK' over Lab, with 'A2B0' and 'B2A0'.
inline void writePrinterProfile(std::string const& path, std::string const& description) {
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    ASSERT_EQ(IccProfSetProfClass(h, sig("prtr")), IccProfSuccess);
    ASSERT_EQ(IccProfSetColorSpace(h, sig("CMYK")), IccProfSuccess);
    int32_t const in[4] = {2, 2, 2, 2}, out[3] = {2, 2, 2};
    ASSERT_EQ(IccProfSetAToB0TagBasic(h, 4, in, 3, sig("mft2"), 0), IccProfSuccess);
    ASSERT_EQ(IccProfSetBToA0TagBasic(h, 3, out, 4, sig("mft2"), 0), IccProfSuccess);
    ASSERT_EQ(IccProfV4SetDESCtagUTF8(h, code("en"), code("US"), description.c_str()), IccProfSuccess);
    save(h, path);
}

struct Record {
    char const* language;
    char const* country;
    std::string text;
};

// A version 4 display profile with exactly these 'desc' and 'dscm' records.
inline void writeRecordProfile(std::string const& path, std::vector<Record> const& desc,
                               std::vector<Record> const& dscm) {
    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    ASSERT_EQ(IccProfSetProfClass(h, sig("mntr")), IccProfSuccess);
    ASSERT_EQ(IccProfSetColorSpace(h, sig("RGB ")), IccProfSuccess);
    auto lc = [](char const* t) { return uint32_t(uint8_t(t[0]) << 8 | uint8_t(t[1])); };
    for (Record const& r : desc)
        ASSERT_EQ(IccProfV4SetDESCtagUTF8(h, lc(r.language), lc(r.country), r.text.c_str()), IccProfSuccess);
    for (Record const& r : dscm)
        ASSERT_EQ(IccProfSetDSCMtagUTF8(h, lc(r.language), lc(r.country), r.text.c_str()), IccProfSuccess);
    save(h, path);
}

}  // namespace core_test
