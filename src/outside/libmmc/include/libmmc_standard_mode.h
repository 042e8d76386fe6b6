/* libmmc stand-in, standard-mode share: the monitor functions of a
 * standard-mode characterisation and of committing a calibration that do
 * more than read or write one setting (the stored maximum luminance, the
 * colour disable around a luminance update, the save of the settings). Same
 * conventions as libmmc.h.
 */
#ifndef TW_OUTSIDE_LIBMMC_STANDARD_MODE_H
#define TW_OUTSIDE_LIBMMC_STANDARD_MODE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the measured full-white luminance (cd/m2, > 0) in the monitor
 * (setting storedMaxCandela); needs MaxCandela support. */
MMC_API MmError MmCtrlSetMaxCandela(char const* serial, char const* product, double candela);

/* Switches colour processing off while the luminance setting is updated and
 * answers a non-zero token; restoring with that token switches it back
 * (0x80000001 for any other token). The setting colorDisable shows the state. */
MMC_API MmError MmCtrlDisableColorForCandelaUpdate(char const* serial, char const* product, uint64_t* token);
MMC_API MmError MmCtrlRestoreDisableColorForCandelaUpdate(char const* serial, char const* product, uint64_t token);

/* Saves the current settings in the monitor; kind 0 all of them. Counts the
 * saves in the setting saveCount. */
MMC_API MmError MmCtrlSave(char const* serial, char const* product, int32_t kind);

#ifdef __cplusplus
}
#endif

#endif
