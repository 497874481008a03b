/*
 * libharnlo: writes bytes to a USB receipt printer or to a printer on a
 * serial line. Handles are small numbers, -1 on failure; one handle works
 * with every write and close function. Writes give up when the device takes
 * nothing for HARNLO_WRITE_TIMEOUT_MS.
 *
 * Devices live under /dev, or under the folder that HARNLO_DEV_ROOT names.
 */
#ifndef HARNLO_H
#define HARNLO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HARNLO_WRITE_TIMEOUT_MS 5000

/* The first USB printer device that opens (usb/lp0 to usb/lp15). */
int32_t HarnloOpenUsb(void);
/* Nonzero when every byte was written; *written (may be null) gets the count. */
int32_t HarnloWrite(int32_t handle, const uint8_t* bytes, int32_t length, int32_t* written);
void HarnloCloseUsb(int32_t handle);

/* A serial line, 8 data bits, no parity, one stop bit. portName: "COMn"
 * (ttyS(n-1)), a path, or a name under the device folder. */
int32_t HarnloOpenCom(const char16_t* portName, int32_t baudrate);
int32_t HarnloWriteCom(int32_t handle, const uint8_t* bytes, int32_t length, int32_t* written);
void HarnloCloseCom(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif /* HARNLO_H */
