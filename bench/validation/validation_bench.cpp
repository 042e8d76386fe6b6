// What a validation and an adjustment cost beyond their fixed waits.
// BM_References: the reference XYZ and CIELAB of a target of n RGB patches
// from a display profile (two profile reads, one transform, the per-patch
// matrix work and JSON writes); BM_BareTransform: the same patches through a
// bare Little CMS transform, the floor of that work. BM_LStarAdjustment: one
// L* tone-curve correction of an off-target front LUT with the waits scaled
// to 0; counters "iterations" and "readings" per control point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "computations.h"
#include "iccwrap/IccWrap.h"
#include "twsim/twsim.h"
#include "validator.h"

namespace {

// Times the reference calculation, a bare transform and a tone-curve correction. The first two
// read one display profile, built and saved on the first call here and then found by its path, and
// walk the same RGB grid, so their item rates compare directly. The correction runs on the
// simulated monitor instead: each iteration resets that monitor and clears the call counts with
// the clock paused, runs timed, then adds up the counts.
std::string const& profilePath() {
    static std::string const path = [] {
        std::string const p = (std::filesystem::temp_directory_path() / "tw_validation_bench.icc").string();
        IccProfExtDisplayData data{};
        // Derives x and y from XYZ, so the sum must not be zero. White: 95.05 + 100 + 108.9 =
        // 303.95, giving x = 0.3127 and y = 0.3290.
        auto rec = [](double X, double Y, double Z) {
            colour c{};
            c.X = X, c.Y = Y, c.Z = Z;
            c.x = X / (X + Y + Z), c.y = Y / (X + Y + Z);
            return c;
        };
        data.white = rec(95.05, 100, 108.9);
        data.black = rec(0.1, 0.1, 0.1);
        data.red = rec(41.24, 21.26, 1.93);
        data.green = rec(35.76, 71.52, 11.92);
        data.blue = rec(18.05, 7.22, 95.05);
        data.luminance = 100;
        for (IccProfExtTRC* t : {&data.redCurve, &data.greenCurve, &data.blueCurve}) {
            t->kind = 1;
            t->body.gamma = 2.2;
        }
        int32_t const h = IccProfExtCreateDisplayProfileUTF8(ICCPROF_EXT_VERSION4, "bench", "bench", data, 0, 0);
        IccProfSaveUTF8(h, p.c_str());
        IccProfClose(h);
        return p;
    }();
    return path;
}

pocketjson::Value patches(int64_t n) {
    pocketjson::Value list;
    // Set explicitly so that the list is an array even when n is 0.
    list.setType(pocketjson::Type::Array);
    for (int64_t i = 0; i < n; ++i) {
        pocketjson::Value p;
        // The index is read as base-17 digits, red fastest: i = 300 gives R 11/16, G 0, B 1/16. So
        // 4913 (17 cubed) patches cover the grid once, while 64 stay at B 0 and G up to 3/16.
        // BM_BareTransform repeats this formula; change both together.
        p["RGB"]["R"] = double(i % 17) / 16;
        p["RGB"]["G"] = double((i / 17) % 17) / 16;
        p["RGB"]["B"] = double((i / 289) % 17) / 16;
        list.push_back(p);
    }
    return list;
}

void BM_References(benchmark::State& state) {
    pocketjson::Value const list = patches(state.range(0));
    // The single data record: full RGB with the same XYZ as the profile's white.
    pocketjson::Value white;
    white["RGB"]["R"] = 1.0, white["RGB"]["G"] = 1.0, white["RGB"]["B"] = 1.0;
    white["XYZ"]["X"] = 95.05, white["XYZ"]["Y"] = 100.0, white["XYZ"]["Z"] = 108.9;
    pocketjson::Value data;
    data.push_back(white);
    for (auto _ : state) {
        // Made anew each time, so no references carry over and construction is part of the
        // measured cost.
        tw7::RgbValidator v("s", "p", data, pocketjson::Value(), nullptr, pocketjson::Value(), profilePath(), 0,
                            pocketjson::Value(), 0, list);
        v.calculateReferences();
        benchmark::DoNotOptimize(v.patches());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_References)->Arg(64)->Arg(4913);

void BM_BareTransform(benchmark::State& state) {
    cmsHPROFILE source = cmsOpenProfileFromFile(profilePath().c_str(), "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Created outside the loop, so only conversions are timed. The absolute intent keeps the
    // profile's own white instead of mapping it to the D50 reference.
    cmsHTRANSFORM t = cmsCreateTransform(source, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    int64_t const n = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) {
            double const in[3] = {double(i % 17) / 16, double((i / 17) % 17) / 16, double((i / 289) % 17) / 16};
            double out[3];
            // Converts one patch per call, so the cost of each call is included.
            cmsDoTransform(t, in, out, 1);
            benchmark::DoNotOptimize(out);
        }
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(source);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareTransform)->Arg(64)->Arg(4913);

void BM_LStarAdjustment(benchmark::State& state) {
    ::setenv("TINTWISE_TIME_SCALE", "0", 1);
    double iterations = 0, readings = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The correction writes the front LUT, so without a reload the next iteration would start
        // from an already corrected curve.
        tws_load_default();
        std::vector<double> lut;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 1024; ++i) lut.push_back(std::pow(i / 1023.0, 1.6));
        // Three channels of 1024 entries lie end to end, 3072 in all, channel c starting at 1024 *
        // c. The 1.6 power bends each one: entry 512 is about 0.33 instead of 0.5.
        tws_set_setting("71203001", "TW2740X", "frontLUT", 0, lut.data(), uint32_t(lut.size()));
        GDHandle sensor = nullptr;
        GDOpen(20, &sensor);
        // Restarts the call counts after setup, so those read below belong to this run alone.
        tws_clear_faults();
        state.ResumeTiming();
        tw7::manual_adj::RunState run;
        uint32_t const depth = 8;
        tw7::manual_adj::adjustToneCurve(
            run, "71203001", "TW2740X", sensor, depth,
            [depth](colour const& w, colour const& k) { return tw7::manual_adj::lStarTargetCurve(w.Y, k.Y, depth); },
            [depth](std::vector<double> const&) { return tw7::manual_adj::lStarControlPoints(depth); },
            tw7::manual_adj::interpolateBetweenControlPoints);
        state.PauseTiming();
        // Five primaries of three readings each come first.
        readings += double(tws_call_count("GDMeasureXYZWithPatch")) - 15;
        iterations += double(tws_call_count("MmCtrlSetFrontLUT"));
        // Control points per run, written out here and not taken from lStarControlPoints, so the
        // two must be kept in step. With 51 readings, (51 - 15) / 12 gives 3 per point.
        points += 12;
        GDClose(&sensor);
        state.ResumeTiming();
    }
    // Both sums and points grow with each iteration, so the quotient is a mean that does not
    // depend on the iteration count.
    state.counters["iterations"] = iterations / points;
    state.counters["readings"] = readings / points;
}
BENCHMARK(BM_LStarAdjustment)->Unit(benchmark::kMillisecond);

}  // namespace
