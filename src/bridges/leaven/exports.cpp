// The exports of libleaven that the shell calls.
#include "bridge/bridge_template.h"
#include "calibration.h"
#include "correlation.h"
#include "entry.h"
#include "standard_mode_calibration.h"

BRIDGE_EXPORT(Calibration, brioche::bridge::Calibration)
BRIDGE_EXPORT(StandardModeCalibration, brioche::bridge::StandardModeCalibration)
BRIDGE_EXPORT(Correlation, brioche::bridge::Correlation)
BRIDGE_EXPORT(MatrixCorrelation, brioche::bridge::MatrixCorrelation)

BRIDGE_EXPORT_VISIBILITY void Setup() { brioche::LeavenSetup(); }
// Runs on the calling thread and can block it for up to 30 scaled sleeps while cancelled jobs
// drain. The entry test finds it by this plain name.
BRIDGE_EXPORT_VISIBILITY void TearDown() { brioche::LeavenTearDown(); }
