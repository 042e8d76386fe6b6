/* libmmc stand-in, device information: firmware versions, panel type, the
 * outside photo sensor, the self-diagnosis, the asset tag and the UDI. Same
 * conventions as libmmc.h. The usage time (MmCtrlGetUsageTime, setting
 * "usageTime" [hours, minutes]) is declared in libmmc_calibration.h and the
 * panel revision (MmCtrlGetPanelRevision) in libmmc_correlation.h.
 *
 * The plain functions of this share are rows of libmmc_plain.def:
 *   MmCtrlSupported FirmwareVersion, UsageTime, OutsidePhotoSensorAD,
 *     RCSelfDiagnosis, AssetTag, UDI;
 *   MmCtrlGet / MmCtrlSet EnableAssetTag ("assetTagEnabled");
 *   MmCtrlGetRangeOutsidePhotoSensorAD ("outsidePhotoSensorADRange" [max, min]).
 *
 * Where the monitor keeps what the functions below answer:
 * - The firmware version is the monitor's firmware text ("2.1.0"): its
 *   dot-separated decimal numbers are the system, controller and front-end
 *   versions, a missing or non-numeric one 0.
 * - The on-screen-display and display devices are the setting
 *   "osdDisplayFirmwareVersions", one version per device; the first device is
 *   named "OSD", the second "Display", further ones "Device <n>" (n from 3).
 * - The panel type is the setting "panelType", the outside photo sensor's
 *   reading "outsidePhotoSensorAD", the self-diagnosis "rcSelfDiagnosis"
 *   [state, current AD, target AD].
 * - The asset tag and the UDI are texts the monitor keeps across power
 *   cycles: the stored records "assetTag" and "udi" (the text's bytes without
 *   the NUL; no record is the empty text). Their capacity in bytes, NUL
 *   included, is the setting "assetTagSize" / "udiSize"; a monitor without
 *   it has no such text (size 0, 0x80000007).
 */
#ifndef TW_OUTSIDE_LIBMMC_DEVICE_H
#define TW_OUTSIDE_LIBMMC_DEVICE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The monitor's firmware version (12 bytes). */
typedef struct MmCtrlFirmwareVersion {
  uint32_t system, controller, frontEnd;
} MmCtrlFirmwareVersion;

#define MMC_DEVICE_NAME_SIZE 36

/* One on-screen-display or display device's firmware (40 bytes); the name is
 * NUL-terminated within its field. */
typedef struct MmCtrlOSDDisplayFirmwareVersion {
  int32_t version;
  char deviceName[MMC_DEVICE_NAME_SIZE];
} MmCtrlOSDDisplayFirmwareVersion;

typedef int32_t MmCtrlPanelType;

/* The result of the monitor's self-diagnosis (8 bytes): state 0 is stable. */
typedef struct MmCtrlRCSelfDiagnosisData {
  int32_t state;
  uint16_t currentPhotoSensorAD;
  uint16_t targetPhotoSensorAD;
} MmCtrlRCSelfDiagnosisData;

/* 0x80000007 when the monitor's firmware text has no number at all. */
MMC_API MmError MmCtrlGetFirmwareVersion(char const* serial, char const* product, MmCtrlFirmwareVersion* version);

/* The number of devices (0 for a monitor without the setting). */
MMC_API uint32_t MmCtrlGetOSDDisplayFirmwareVersionsCount(char const* serial, char const* product);
/* Fills the first `count` devices; 0x80000003 when count is 0 or more than
 * the monitor has. */
MMC_API MmError MmCtrlGetOSDDisplayFirmwareVersions(char const* serial, char const* product,
                                                    MmCtrlOSDDisplayFirmwareVersion* records, uint32_t count);
/* The buffer size, NUL included, that the text of any `count` records fits. */
MMC_API uint32_t MmCtrlGetOSDDisplayFirmwareVersionsStringSize(uint32_t count);
/* The records as one text: "<name> <version>" per record, joined by ", ".
 * 0x80000003 when it does not fit `size` (nothing written). */
MMC_API MmError MmCtrlGetOSDDisplayFirmwareVersionsString(MmCtrlOSDDisplayFirmwareVersion const* records,
                                                          uint32_t count, char* buffer, uint32_t size);

MMC_API MmError MmCtrlGetPanelType(char const* serial, char const* product, MmCtrlPanelType* type);
MMC_API MmError MmCtrlGetOutsidePhotoSensorAD(char const* serial, char const* product, uint32_t* value);
MMC_API MmError MmCtrlGetRCSelfDiagnosisData(char const* serial, char const* product,
                                             MmCtrlRCSelfDiagnosisData* data);

/* Texts: the size is the capacity, NUL included; Get needs a buffer of at
 * least the stored text and its NUL (0x80000003), Set a text shorter than the
 * capacity (0x8000000A). */
MMC_API uint32_t MmCtrlGetAssetTagSize(char const* serial, char const* product);
MMC_API MmError MmCtrlGetAssetTag(char const* serial, char const* product, char* buffer, uint32_t size);
MMC_API MmError MmCtrlSetAssetTag(char const* serial, char const* product, char const* tag);
MMC_API uint32_t MmCtrlGetUDISize(char const* serial, char const* product);
MMC_API MmError MmCtrlGetUDI(char const* serial, char const* product, char* buffer, uint32_t size);
MMC_API MmError MmCtrlSetUDI(char const* serial, char const* product, char const* udi);

#ifdef __cplusplus
}
#endif

#endif
