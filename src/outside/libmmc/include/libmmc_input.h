/* libmmc stand-in, inputs, signal selection and signal information. Same
 * conventions as libmmc.h.
 *
 * The plain functions of this share are rows of libmmc_plain.def (settings
 * in brackets, per mode where the mode holds them, else per monitor):
 *   MmCtrlSupported InputAuto, InputPort, InputPortInterlockedWithUSBSelection,
 *     USBSelection, USBSelectionActive, KVMSetting, KVMSettingV2, Layout,
 *     SplitDisplayMode, InputSignalMode, RCSignalSelectSupportMode,
 *     RCSignalSelectSupportModeV2;
 *   MmCtrlGet / MmCtrlSet InputAuto ("inputAuto"), USBSelection
 *     ("usbSelection"), KVMSettingV2 ("kvmSetting"), Layout ("layout"),
 *     SplitDisplayMode ("splitDisplayMode"), RCSignalSelectSupportMode and
 *     RCSignalSelectSupportModeV2 (both "signalSelectSupportMode": the on/off
 *     form and the numbered form of one setting).
 *
 * Stand-in choices:
 * - Input port codes, selections, layouts and modes are the monitor's
 *   numbers, stored without being read; 0x0B00 is the ST 2110 input.
 * - "inputPorts" holds the current input port of each window, in window
 *   order; the signal functions describe the ports of that list.
 * - "usbSelectionInputPorts" holds, for USB selection s, the interlocked
 *   ports of the output segments s * n .. s * n + n - 1, n being
 *   "outputSegmentCount"; a selection past the table is a bad argument.
 * - The signal at port p is the setting "signal.<p>" (decimal p): vertical
 *   and horizontal sync polarity, sync status, scan type, sync on green,
 *   composite, dual link, digital, horizontal and vertical frequency,
 *   horizontal and vertical resolution (12 numbers); a port without it has
 *   no signal (0x80000007). "infoFrame.<p>" holds the InfoFrame of p (the
 *   port code it reports, then range, depth, format, colorimetry, EOTF) and
 *   "st2110.<p>" the twelve ST 2110 fields (of the ST 2110 input, 0x0B00).
 * - The input-port target selection ("targetSelectionInputPort", 0 when
 *   none) needs the TargetSelection support, like the mode's.
 */
#ifndef TW_OUTSIDE_LIBMMC_INPUT_H
#define TW_OUTSIDE_LIBMMC_INPUT_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t MmCtrlInputPort; /* the monitor's input port codes */
#define MMC_INPUT_PORT_NONE 0u     /* ends an input-port target selection */
#define MMC_INPUT_PORT_ST2110 0x0B00u

/* Signal information of one input port (48 bytes). */
typedef struct MmCtrlSignalInformation {
  uint32_t verticalSyncPolarity;
  uint32_t horizontalSyncPolarity;
  uint32_t syncStatus;
  uint32_t scanType;
  int32_t syncOnGreen;
  int32_t composite;
  int32_t dualLink;
  int32_t digital;
  double horizontalFrequency;
  double verticalFrequency;
} MmCtrlSignalInformation;

/* The InfoFrame of the target input port (24 bytes). */
typedef struct MmCtrlSignalInfoFrame {
  MmCtrlInputPort inputPort; /* the port the InfoFrame belongs to */
  uint32_t inputRange;
  uint32_t colorDepth;
  uint32_t colorFormat;
  uint32_t colorimetry;
  uint32_t eotf;
} MmCtrlSignalInfoFrame;

/* Stream parameters of the ST 2110 input (48 bytes). */
typedef struct MmCtrlSignalInfoFrameST2110 {
  uint32_t exactFrameRate;
  uint32_t structure;
  uint32_t width;
  uint32_t height;
  uint32_t packingMode;
  uint32_t smpteStandardNumber;
  int32_t interlace;
  int32_t segmented;
  uint32_t transferCharacteristicSystem;
  uint32_t signalEncodingRange;
  uint32_t maxUDPPacketSize;
  uint32_t aspectRatio;
} MmCtrlSignalInfoFrameST2110;

/* --- Current input ports -------------------------------------------------- */
/* The number of current input ports (0 without "inputPorts"). */
MMC_API uint32_t MmCtrlGetInputPortCount(char const* serial, char const* product);
/* count must be the number of current ports (0x80000003 otherwise). */
MMC_API MmError MmCtrlGetInputPorts(char const* serial, char const* product, MmCtrlInputPort* ports, uint32_t count);
/* One port per window, 1 .. "outputSegmentCount" of them (0x80000003
 * otherwise); a code not in "inputPortCodes", where the monitor lists its
 * codes, is a bad argument. */
MMC_API MmError MmCtrlSetInputPorts(char const* serial, char const* product, MmCtrlInputPort const* ports,
                                    uint32_t count);

/* --- Ports interlocked with a USB selection ------------------------------ */
/* "outputSegmentCount", else 0. */
MMC_API uint32_t MmCtrlGetOutputSegmentCount(char const* serial, char const* product);
/* count must equal the output segment count (0x80000003 otherwise). */
MMC_API MmError MmCtrlGetInputPortInterlockedWithUSBSelection(char const* serial, char const* product,
                                                              uint32_t usbSelection, MmCtrlInputPort* ports,
                                                              uint32_t count);
MMC_API MmError MmCtrlSetInputPortInterlockedWithUSBSelection(char const* serial, char const* product,
                                                              uint32_t usbSelection, MmCtrlInputPort const* ports,
                                                              uint32_t count);

/* --- USB selection, USB-C alternate mode, layout, signal mode ------------ */
/* The USB selection in use ("usbSelectionActive"); it cannot be set. */
MMC_API MmError MmCtrlGetUSBSelectionActive(char const* serial, char const* product, uint32_t* selection);
/* The number of USB-C ports in alternate mode ("usbcAltModePorts"), else 0. */
MMC_API uint32_t MmCtrlGetUSBCAltModePortCount(char const* serial, char const* product);
/* count must be that number (0x80000003 otherwise). */
MMC_API MmError MmCtrlGetUSBCAltModePort(char const* serial, char const* product, MmCtrlInputPort* ports,
                                         uint32_t count);
/* The number of layouts the monitor offers ("layoutCount"), else 0. */
MMC_API uint32_t MmCtrlGetLayoutCount(char const* serial, char const* product);
/* Read-only ("inputSignalMode"). */
MMC_API MmError MmCtrlGetInputSignalMode(char const* serial, char const* product, uint32_t* mode);

/* --- Signal information ---------------------------------------------------- */
/* Points the InfoFrame reads at one of the current input ports (0x80000001
 * for another code); MMC_INPUT_PORT_NONE ends the selection. */
MMC_API MmError MmCtrlSetTargetSelectionInputPort(char const* serial, char const* product, MmCtrlInputPort port);
/* index: the port's place in the current list; while a target input port is
 * set, index 0 describes that port and any other index is past the end. */
MMC_API MmError MmCtrlGetSignalInformation(char const* serial, char const* product, uint32_t index,
                                           MmCtrlSignalInformation* info);
MMC_API MmError MmCtrlGetSignalResolution(char const* serial, char const* product, uint32_t index,
                                          uint32_t* horizontal, uint32_t* vertical);
/* Of the target input port; 0x80000015 while none is set. */
MMC_API MmError MmCtrlGetSignalInfoFrame(char const* serial, char const* product, MmCtrlSignalInfoFrame* frame);
/* Of the target input port ("st2110.<p>"; 0x80000007 without it, so on any
 * port but an ST 2110 input); 0x80000015 while none is set. */
MMC_API MmError MmCtrlGetSignalInfoFrameST2110(char const* serial, char const* product,
                                               MmCtrlSignalInfoFrameST2110* frame);

#ifdef __cplusplus
}
#endif

#endif
