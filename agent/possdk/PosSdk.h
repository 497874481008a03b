/*
 * libPOS_SDK: label printing in TSPL. Every drawing call writes its TSPL
 * command line at once to the port that POS_Port_OpenA opened.
 *
 * Results: 0 (or a port handle, 0 or more) on success;
 *   POS_ERROR_NOT_OPEN (-1)  the port cannot be opened or the handle is not open,
 *   POS_ERROR_ARGUMENT (-2)  an argument TSPL cannot carry (an unknown port
 *                            type, character set or barcode type, a count
 *                            below 1, a text holding CR, LF or other control
 *                            bytes),
 *   POS_ERROR_WRITE    (-3)  the printer did not take the whole command,
 *   POS_ERROR_UNSUPPORTED (-4) an entry point this library does not carry out.
 *
 * Ports: type POS_PORT_SERIAL (1002) opens a serial line; "COMn" is
 * ttyS(n-1) under /dev, or under the folder that POS_SDK_DEV_ROOT names.
 */
#ifndef POS_SDK_H
#define POS_SDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define POS_ERROR_NOT_OPEN (-1)
#define POS_ERROR_ARGUMENT (-2)
#define POS_ERROR_WRITE (-3)
#define POS_ERROR_UNSUPPORTED (-4)

#define POS_PORT_SERIAL 1002

/* baudrate: 0 for 9600. reserved: ignored (may be null). */
int32_t POS_Port_OpenA(const char* portName, int32_t portType, int32_t baudrate,
                       const char* reserved);
int32_t POS_Port_Close(int32_t handle);

/* CLS */
int32_t ClearBuffTSPL(int32_t handle);
/* SIZE width mm,height mm */
int32_t PageSetupTSPL(int32_t handle, int32_t widthMm, int32_t heightMm);
/* COUNTRY code, for the names of the TSPL country table ("U.S.A": 001). */
int32_t SetCharsetNameTSPL(int32_t handle, const char* name);
/* TEXT x,y,"font",rotation,xScale,yScale,"text" */
int32_t DrawTextTSPL(int32_t handle, int32_t x, int32_t y, int32_t font, int32_t xScale,
                     int32_t yScale, int32_t rotation, const char* text);
/* BARCODE x,y,"type",height,readable,rotation,narrow,wide,"content" */
int32_t DrawBarCodeTSPL(int32_t handle, int32_t x, int32_t y, const char* type, int32_t height,
                        int32_t readable, int32_t rotation, int32_t narrow, int32_t wide,
                        const char* content);
/* PRINT sets,copies */
int32_t PrintTSPL51(int32_t handle, int32_t sets, int32_t copies);

#ifdef __cplusplus
}
#endif

#endif /* POS_SDK_H */
