// libautocal over the simulated world. A correlator is shared between the
// table of live handles and each call that uses it, so a release on one
// thread never frees a correlator under a cancel or resume on another. The
// run holds no lock while it calls back or measures: the callbacks suspend
// or cancel through the same interface.
#include "libautocal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "libgaugedevice.h"
#include "twsim/twsim.h"
#include "twsim/world.hpp"

namespace {

constexpr MmError kCanceled = static_cast<MmError>(0x8000000Cu);
constexpr MmError kMonitorError = static_cast<MmError>(0x80010001u);
constexpr MmError kSensorError = static_cast<MmError>(0x80010002u);

}  // namespace

// The flags, phase, reason, callbacks and settings are read and written under mutex. The kind,
// serial, product and sensor handles are set once in create and never change, so a run reads them
// without the lock.
struct AUTOCALCorrelator {
  enum class Phase { Idle, Running, Finished };

  bool matrix = false;
  std::string serial, product;
  GDHandle target = nullptr, reference = nullptr;

  std::mutex mutex;
  // Serves two waits on the same mutex: a suspended run waiting in report, and a release waiting
  // for the phase to leave Running. Hence notify_all rather than notify_one.
  std::condition_variable changed;
  // Goes from Idle to Running to Finished, and from then on only between Running and Finished.
  Phase phase = Phase::Idle;
  // Meaningful only while phase is Running. It tells a call made from inside the run's own
  // callbacks from one made on another thread.
  std::thread::id runner;
  // A request, not a state: the run looks at it before each patch and around each report, and
  // execute clears it once it has been answered.
  bool cancelled = false;
  bool suspended = false;
  bool inProgressCallback = false;
  uint32_t reason = AUTOCAL_REASON_NONE;

  AUTOCALProgressCallback progress = nullptr;
  AUTOCALMeasureCallback measure = nullptr;
  AUTOCALMeasurementValueCallback value = nullptr;
  void* user = nullptr;
  int32_t quick = 0;
  // Only the middle entry, index 4, is read by a run; the default 128 gives a drive level of 128 /
  // 255, about 0.502.
  std::array<int32_t, 9> grayStep{0, 32, 64, 96, 128, 160, 192, 224, 255};
};

namespace {

using Correlator = std::shared_ptr<AUTOCALCorrelator>;

// Allocated once and never destroyed, so calls that arrive while the process is shutting down its
// static objects still find a valid mutex. The registry below does the same.
std::mutex& registryMutex() {
  static auto* m = new std::mutex();
  return *m;
}

std::map<AUTOCALHandle, Correlator>& registry() {
  static auto* r = new std::map<AUTOCALHandle, Correlator>();
  return *r;
}

// The handle is only compared as a map key and never dereferenced here, so an unknown pointer
// gives null.
Correlator find(AUTOCALHandle h) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto it = registry().find(h);
  return it == registry().end() ? nullptr : it->second;
}

// Books the call in the world's call book; an injected result when one is due.
std::optional<int64_t> book(char const* function, std::string args) {
  tws::World& w = tws::World::get();
  std::lock_guard<std::recursive_mutex> lock(w.lock());
  return w.enter(function, std::move(args));
}

// Has to expand directly inside the exported function: __func__ supplies the name that is booked,
// and the return leaves that function before it has touched any correlator.
#define AC_ENTER(ResultType, ...) \
  if (auto injected = book(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

// Any injected result turns into a null handle, whatever its value.
#define AC_ENTER_POINTER(...) \
  if (book(__func__, tws::args(__VA_ARGS__))) return nullptr

struct Xyz {
  double X = 0, Y = 0, Z = 0;
};

using Matrix = std::array<double, 9>;

// Matrices are stored row by row, so m[0] to m[2] give X, m[3] to m[5] give Y and m[6] to m[8]
// give Z.
Xyz times(Matrix const& m, Xyz const& v) {
  return {m[0] * v.X + m[1] * v.Y + m[2] * v.Z, m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
          m[6] * v.X + m[7] * v.Y + m[8] * v.Z};
}

// Divides the transposed cofactors by the determinant. For a diagonal of 2, 4, 5 the determinant
// is 40 and the first entry becomes 20 / 40 = 0.5.
std::optional<Matrix> inverse(Matrix const& m) {
  double const det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  // Three readings that depend on each other, all zero for instance, have no inverse; a NaN or
  // infinite reading ends here too.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
  return Matrix{(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                (m[0] * m[4] - m[1] * m[3]) / det};
}

Matrix multiply(Matrix const& a, Matrix const& b) {
  // Has to start at zero because the loop below adds into it.
  Matrix out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
  return out;
}

// Columns red, green, blue.
Matrix columns(Xyz const& r, Xyz const& g, Xyz const& b) { return {r.X, g.X, b.X, r.Y, g.Y, b.Y, r.Z, g.Z, b.Z}; }

AUTOCALColour toColour(Xyz const& v) {
  AUTOCALColour c{};
  c.X = v.X;
  c.Y = v.Y;
  c.Z = v.Z;
  double const sum = v.X + v.Y + v.Z;
  // An all-zero reading has no chromaticity; x and y then stay 0 instead of becoming NaN.
  if (sum > 0) {
    c.x = v.X / sum;
    c.y = v.Y / sum;
  }
  return c;
}

AUTOCALColour patchColour(std::array<double, 3> const& rgb) {
  AUTOCALColour c{};
  c.R = rgb[0];
  c.G = rgb[1];
  c.B = rgb[2];
  return c;
}

// Luminance is compared relative to the reference, chromaticity as an absolute difference: a
// reference Y of 100 accepts 98 to 102, and a reference x of 0.313 accepts 0.308 to 0.318.
bool agrees(AUTOCALColour const& target, AUTOCALColour const& reference) {
  // Written as a negation so that a NaN luminance fails as well as zero or a negative one.
  if (!(reference.Y > 0)) return false;
  return std::fabs(target.Y - reference.Y) <= 0.02 * reference.Y && std::fabs(target.x - reference.x) <= 0.005 &&
         std::fabs(target.y - reference.y) <= 0.005;
}

// One run of one correlator, on the calling thread.
class Run {
 public:
  // Copies the callbacks and the grey step under the lock, so a setter called during the run takes
  // effect with the next run and the run can call back without holding the mutex.
  explicit Run(AUTOCALCorrelator& c) : c_(c) {
    std::lock_guard<std::mutex> lock(c.mutex);
    progress_ = c.progress;
    measure_ = c.measure;
    value_ = c.value;
    user_ = c.user;
    gray_ = std::clamp(c.grayStep[4], 0, 255) / 255.0;
  }

  MmError execute(AUTOCALVerifyInfo* verify) {
    // What the monitor showed before, shown again whatever the outcome.
    double before[3] = {0, 0, 0};
    tws::World& w = tws::World::get();
    {
      // The monitor pointer is used only inside this block, while the world is locked; later steps
      // name the monitor by serial and product again.
      std::lock_guard<std::recursive_mutex> lock(w.lock());
      tws::Monitor* m = w.monitor(c_.serial.c_str(), c_.product.c_str());
      if (!m) return fail(kMonitorError, AUTOCAL_REASON_MONITOR);
      for (int i = 0; i < 3; ++i) before[i] = m->patch[i];
    }
    bool const arm = GDHasArm(c_.target) != 0;
    // The patch has not been changed yet, so this return has nothing to show again.
    if (arm && GDTakeOutArm(c_.target) < 0) return fail(kSensorError, AUTOCAL_REASON_TARGET_SENSOR);
    MmError const status = correlate(verify);
    // Runs after success, failure and cancel alike. The results of these two calls are not looked
    // at, so the caller gets the status of the correlation itself.
    if (arm) GDTakeInArm(c_.target);
    tws_show_patch(c_.serial.c_str(), c_.product.c_str(), before[0], before[1], before[2]);
    return status;
  }

 private:
  struct Pair {
    Xyz target, reference;
  };

  // Measures the primaries with both sensors and solves for the matrix that carries the target's
  // readings onto the reference's, then measures again to check it. Each negative return has
  // already recorded its reason through fail.
  MmError correlate(AUTOCALVerifyInfo* verify) {
    int const stages = c_.matrix ? 4 : 6;
    // Stages, one report per verification patch and the closing one: 6 + 5 + 1 = 12 for an
    // ordinary correlation, 4 + 5 + 1 = 10 for a matrix one.
    total_ = stages + AUTOCAL_VERIFY_COUNT + 1;
    uint32_t status = 0;
    auto stage = [&] {
      // Shifts in one more set bit for each finished stage: 0, 1, 3, 7, 15 and so on.
      status = status << 1 | 1u;
      return report(status);
    };
    if (!stage()) return canceled();  // sensors ready
    if (!c_.matrix && !stage()) return canceled();  // luminance set

    std::vector<std::array<double, 3>> patches;
    // White goes first, so it is pairs[0] in an ordinary correlation, while red, green and blue
    // are the last three pairs in both kinds.
    if (!c_.matrix) patches.push_back({1, 1, 1});
    patches.push_back({1, 0, 0});
    patches.push_back({0, 1, 0});
    patches.push_back({0, 0, 1});
    std::vector<Pair> pairs;
    for (auto const& rgb : patches) {
      Pair p;
      if (MmError e = measurePair(rgb, p); e < 0) return e;
      pairs.push_back(p);
      if (!stage()) return canceled();  // the last one is the check point
    }

    // Counted from the end because a matrix correlation has no white pair in front.
    Pair const& r = pairs[pairs.size() - 3];
    Pair const& g = pairs[pairs.size() - 2];
    Pair const& b = pairs[pairs.size() - 1];
    auto const targetInverse = inverse(columns(r.target, g.target, b.target));
    // Only the target's readings are inverted, so a singular matrix is put down to the target
    // sensor.
    if (!targetInverse) return fail(kSensorError, AUTOCAL_REASON_TARGET_SENSOR);
    // Reference columns times the inverse of the target columns: applied to the target's red,
    // green or blue reading, it gives the reference's reading of the same patch.
    Matrix correction = multiply(columns(r.reference, g.reference, b.reference), *targetInverse);
    if (!c_.matrix) {
      // The ordinary correlation also matches the white's luminance level.
      double const y = times(correction, pairs[0].target).Y;
      // All nine entries are scaled by one factor, which changes luminance but leaves chromaticity
      // alone. If the corrected white has Y 95 and the reference 100, the factor is 100 / 95,
      // about 1.053. A corrected Y of zero or less leaves the matrix as it is.
      if (y > 0)
        for (double& v : correction) v *= pairs[0].reference.Y / y;
    }

    // The order has to match the AUTOCAL_VERIFY_ constants, since the index is also the caller's
    // record index.
    std::array<std::array<double, 3>, AUTOCAL_VERIFY_COUNT> const checks{
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {gray_, gray_, gray_}}};
    // The first bit above the stage bits: 64 after six stages, giving 64 to 68 for the patches and
    // 127 at the end; 16 after four, giving 16 to 20 and then 31.
    uint32_t const base = 1u << stages;
    for (int i = 0; i < AUTOCAL_VERIFY_COUNT; ++i) {
      Pair p;
      if (MmError e = measurePair(checks[i], p); e < 0) return e;
      // Written straight into the caller's array, so a run that stops here leaves the earlier
      // records filled and the later ones untouched.
      AUTOCALVerifyInfo& v = verify[i];
      v.patch = patchColour(checks[i]);
      v.reference = toColour(p.reference);
      v.target = toColour(times(correction, p.target));
      v.ok = agrees(v.target, v.reference) ? 1 : 0;
      if (!report(base + i)) return canceled();
    }
    if (!report((base << 1) - 1)) return canceled();
    return 0;
  }

  // Shows one patch and reads both sensors before the patch changes, so the two readings belong
  // together.
  MmError measurePair(std::array<double, 3> const& rgb, Pair& out) {
    if (cancelled()) return canceled();
    if (tws_show_patch(c_.serial.c_str(), c_.product.c_str(), rgb[0], rgb[1], rgb[2]) != 0)
      return fail(kMonitorError, AUTOCAL_REASON_MONITOR);
    AUTOCALColour const patch = patchColour(rgb);
    AUTOCALColour target{};
    // The sensor is read only when there is no measure callback or it answers zero.
    if (!(measure_ && measure_(&target, user_))) {
      MmError const e = GDMeasureXYZ(c_.target, &target);
      // A low-luminance status does not end the run; the values in the record are used as they
      // are.
      if (e < 0 && e != TWS_E_LOW_LUMINANCE) return fail(kSensorError, AUTOCAL_REASON_TARGET_SENSOR);
    }
    AUTOCALColour reference{};
    MmError const e = GDMeasureXYZ(c_.reference, &reference);
    if (e < 0 && e != TWS_E_LOW_LUMINANCE) return fail(kSensorError, AUTOCAL_REASON_REFERENCE_SENSOR);
    // Passes on the readings as measured, before any correction, the reference first.
    if (value_) {
      value_(AUTOCAL_VALUE_REFERENCE_XYZ, patch, reference, user_);
      value_(AUTOCAL_VALUE_TARGET_XYZ, patch, target, user_);
    }
    out.target = {target.X, target.Y, target.Z};
    out.reference = {reference.X, reference.Y, reference.Z};
    return 0;
  }

  // Calls back, then holds while the callback suspended the run; false when
  // the run is to stop.
  bool report(uint32_t status) {
    if (cancelled()) return false;
    ++done_;
    if (progress_) {
      // Set only around the progress callback, which is how a suspend from the measure or value
      // callback gets refused.
      setInCallback(true);
      progress_(status, done_, total_, user_);
      setInCallback(false);
    }
    std::unique_lock<std::mutex> lock(c_.mutex);
    // Passes at once unless the callback suspended the run. The wait gives up the mutex, so resume
    // and cancel can get in, and a cancel ends the hold without a resume.
    c_.changed.wait(lock, [this] { return !c_.suspended || c_.cancelled; });
    // After a cancel the flag may still be set; clearing it makes a later resume answer that
    // nothing is suspended.
    c_.suspended = false;
    return !c_.cancelled;
  }

  void setInCallback(bool on) {
    std::lock_guard<std::mutex> lock(c_.mutex);
    c_.inProgressCallback = on;
  }

  bool cancelled() {
    std::lock_guard<std::mutex> lock(c_.mutex);
    return c_.cancelled;
  }

  // Takes the correlator's mutex, which is not recursive, so it must not be called with that mutex
  // held.
  MmError fail(MmError status, uint32_t reason) {
    std::lock_guard<std::mutex> lock(c_.mutex);
    c_.reason = reason;
    return status;
  }
  MmError canceled() { return fail(kCanceled, AUTOCAL_REASON_CANCELED); }

  // A plain reference: the shared pointer held by the free function execute keeps the correlator
  // alive for the whole run.
  AUTOCALCorrelator& c_;
  AUTOCALProgressCallback progress_;
  AUTOCALMeasureCallback measure_;
  AUTOCALMeasurementValueCallback value_;
  void* user_;
  double gray_;
  int32_t done_ = 0;
  int32_t total_ = 0;
};

// The handle is the object's own address, and the registry entry holds the lasting share that
// keeps it alive until release.
AUTOCALHandle create(bool matrix, char const* serial, char const* product, void* target, void* reference) {
  if (!serial || !product || !target || !reference) return nullptr;
  auto c = std::make_shared<AUTOCALCorrelator>();
  c->matrix = matrix;
  c->serial = serial;
  c->product = product;
  c->target = static_cast<GDHandle>(target);
  c->reference = static_cast<GDHandle>(reference);
  std::lock_guard<std::mutex> lock(registryMutex());
  registry()[c.get()] = c;
  return c.get();
}

MmError execute(AUTOCALHandle h, AUTOCALVerifyInfo* verify) {
  Correlator c = find(h);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  if (!verify) return TWS_E_INVALID_BUFFER;
  {
    std::lock_guard<std::mutex> lock(c->mutex);
    // Tested before the reason is reset, so a refused second call leaves the state of the running
    // one alone.
    if (c->phase == AUTOCALCorrelator::Phase::Running) return TWS_E_PRECONDITION;
    c->reason = AUTOCAL_REASON_NONE;
    if (c->cancelled) {  // cancelled before it started
      // The early cancel is used up here, so the next execute starts normally.
      c->cancelled = false;
      c->phase = AUTOCALCorrelator::Phase::Finished;
      c->reason = AUTOCAL_REASON_CANCELED;
      return kCanceled;
    }
    c->phase = AUTOCALCorrelator::Phase::Running;
    c->runner = std::this_thread::get_id();
  }
  // The mutex is free again at this point; Run's constructor, its checks and calls made from the
  // callbacks all lock it themselves.
  MmError status = Run(*c).execute(verify);
  std::lock_guard<std::mutex> lock(c->mutex);
  // A cancel that was accepted while the run was finishing still counts:
  // its caller was told the run would stop.
  if (c->cancelled && status >= 0) {
    // Only a success is turned into a cancel; a run that failed keeps its own status and reason.
    status = kCanceled;
    c->reason = AUTOCAL_REASON_CANCELED;
  }
  c->phase = AUTOCALCorrelator::Phase::Finished;
  // Both flags are cleared in the same locked section that ends the run, so a leftover cancel or
  // suspend cannot reach the next one.
  c->cancelled = false;
  c->suspended = false;
  // Wakes a release that is waiting for the phase to leave Running.
  c->changed.notify_all();
  return status;
}

}  // namespace

extern "C" {

AUTOCALHandle AUTOCALCreateCorrelator(char const* serial, char const* product, void* targetSensor,
                                      void* referenceSensor) {
  AC_ENTER_POINTER(serial, product, targetSensor, referenceSensor);
  return create(false, serial, product, targetSensor, referenceSensor);
}

AUTOCALHandle AUTOCALCreateMatrixCorrelator(char const* serial, char const* product, void* targetSensor,
                                            void* referenceSensor) {
  AC_ENTER_POINTER(serial, product, targetSensor, referenceSensor);
  return create(true, serial, product, targetSensor, referenceSensor);
}

MmError AUTOCALReleaseCorrelator(AUTOCALHandle handle) {
  AC_ENTER(MmError, handle);
  Correlator c;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto it = registry().find(handle);
    if (it == registry().end()) return TWS_E_INVALID_ARGUMENT;
    // Takes over the registry's share before the entry is erased, so the mutex and condition below
    // outlive the erase.
    c = std::move(it->second);
    registry().erase(it);
  }
  std::unique_lock<std::mutex> lock(c->mutex);
  // On the run's own thread, inside a callback, the wait would block the very thread it waits for,
  // so it is skipped; the share held by execute keeps the object until the run returns.
  if (c->phase == AUTOCALCorrelator::Phase::Running && c->runner != std::this_thread::get_id()) {
    c->cancelled = true;
    // Gets a suspended run out of its hold in report, which would otherwise never see the cancel.
    c->changed.notify_all();
    c->changed.wait(lock, [&] { return c->phase != AUTOCALCorrelator::Phase::Running; });
  }
  return TWS_OK;
}

MmError AUTOCALSetCallback(AUTOCALHandle handle, AUTOCALProgressCallback progress, AUTOCALMeasureCallback measure,
                           AUTOCALMeasurementValueCallback value, void* user) {
  AC_ENTER(MmError, handle, reinterpret_cast<void*>(progress), reinterpret_cast<void*>(measure),
           reinterpret_cast<void*>(value), user);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  c->progress = progress;
  c->measure = measure;
  c->value = value;
  c->user = user;
  return TWS_OK;
}

MmError AUTOCALSetSwingProbeQuickMode(AUTOCALHandle handle, int32_t quick) {
  AC_ENTER(MmError, handle, quick);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  c->quick = quick;
  return TWS_OK;
}

MmError AUTOCALSetSwingProbeGrayStep(AUTOCALHandle handle, int32_t const* steps) {
  // Tested before booking because the booking below reads all nine steps. A null array is
  // therefore answered before the handle is looked up.
  if (!steps) {
    AC_ENTER(MmError, handle, steps);
    return TWS_E_INVALID_BUFFER;
  }
  AC_ENTER(MmError, handle, steps[0], steps[1], steps[2], steps[3], steps[4], steps[5], steps[6], steps[7], steps[8]);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  // Stored as given; a run limits the middle step to 0..255 when it starts.
  for (int i = 0; i < 9; ++i) c->grayStep[i] = steps[i];
  return TWS_OK;
}

MmError AUTOCALExecuteAutomaticCorrelationForUserMode(AUTOCALHandle handle, uint32_t mode, double luminance,
                                                      AUTOCALVerifyInfo* verify) {
  AC_ENTER(MmError, handle, mode, luminance, verify);
  // Turns away NaN, infinity, zero and negative values before the handle is looked up.
  if (!std::isfinite(luminance) || luminance <= 0) return TWS_E_INVALID_ARGUMENT;
  return execute(handle, verify);
}

MmError AUTOCALExecuteAutomaticCorrelationForUserModeWithBrightness(AUTOCALHandle handle, uint32_t mode,
                                                                    int32_t brightness, AUTOCALVerifyInfo* verify) {
  AC_ENTER(MmError, handle, mode, brightness, verify);
  return execute(handle, verify);
}

int32_t AUTOCALIsRunning(AUTOCALHandle handle) {
  AC_ENTER(int32_t, handle);
  Correlator c = find(handle);
  if (!c) return 0;
  std::lock_guard<std::mutex> lock(c->mutex);
  return c->phase == AUTOCALCorrelator::Phase::Running ? 1 : 0;
}

// Only leaves the request and returns without waiting; the run stops at its next check, so a
// measurement already under way is finished first.
MmError AUTOCALCancelCorrelation(AUTOCALHandle handle, int32_t flags) {
  AC_ENTER(MmError, handle, flags);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  // While still Idle the cancel is accepted and kept for the first execute; once a run has
  // returned there is nothing left to stop.
  if (c->phase == AUTOCALCorrelator::Phase::Finished) return TWS_E_PRECONDITION;
  c->cancelled = true;
  c->changed.notify_all();
  return TWS_OK;
}

MmError AUTOCALSuspendCorrelationInProgressCallback(AUTOCALHandle handle) {
  AC_ENTER(MmError, handle);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  if (c->phase != AUTOCALCorrelator::Phase::Running || !c->inProgressCallback ||
      c->runner != std::this_thread::get_id())
    return TWS_E_PRECONDITION;
  // Does not block here: the hold begins in report, after the callback has returned.
  c->suspended = true;
  return TWS_OK;
}

MmError AUTOCALResumeCorrelation(AUTOCALHandle handle) {
  AC_ENTER(MmError, handle);
  Correlator c = find(handle);
  if (!c) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(c->mutex);
  // The flag is set as soon as suspend succeeds, so a resume that comes before the callback has
  // returned also counts, and the run then does not hold at all.
  if (!c->suspended) return TWS_E_PRECONDITION;
  c->suspended = false;
  c->changed.notify_all();
  return TWS_OK;
}

// The reason stays readable after the run and goes back to none when the next execute is accepted.
uint32_t AUTOCALGetErrorReason(AUTOCALHandle handle) {
  AC_ENTER(uint32_t, handle);
  Correlator c = find(handle);
  if (!c) return AUTOCAL_REASON_NONE;
  std::lock_guard<std::mutex> lock(c->mutex);
  return c->reason;
}

}  // extern "C"
