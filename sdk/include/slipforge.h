/*
 * slipforge: library for ESC/POS receipt and label printers.
 *
 * Conventions
 * - A port handle (LyrHandle) is returned by the open functions, null on
 *   failure. It stays valid until Lyr_Port_Close, or until the port is lost
 *   (then the port-closed event fires and the handle becomes invalid by
 *   itself; a later Lyr_Port_Close returns 0). Handle values are never
 *   handed out twice, so a closed handle stays invalid. Every function may
 *   be called from any thread, on any handle, at any time (a write that
 *   loses a race with the close of its port returns -1).
 * - Command functions return 1 when the whole command was written, else 0
 *   (also for an invalid handle). Read, write and count functions return a
 *   count or value, or -1 on failure.
 * - Narrow texts are zero-terminated UTF-8 unless the function names another
 *   encoding; wide texts are zero-terminated UTF-16 (LyrWChar).
 * - Time-outs are in milliseconds.
 * - Callbacks run on library threads; the pointers they receive are valid
 *   only during the call.
 */
#ifndef SLIPFORGE_H
#define SLIPFORGE_H

#include <stddef.h>
#include <stdint.h>

#if defined(SLIPFORGE_BUILDING)
#define LYR_API __attribute__((visibility("default")))
#else
#define LYR_API
#endif

#ifdef __cplusplus
extern "C" {
typedef char16_t LyrWChar;
#else
#include <uchar.h>
typedef char16_t LyrWChar;
#endif

typedef void* LyrHandle;

/* ---- Ports --------------------------------------------------------------- */

/* Serial port. name: "COMn" (/dev/ttyS(n-1)), an absolute device path, or a
 * name under /dev. parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. stopBits:
 * 0 one, 1 one and a half (only with 5 data bits), 2 two. flowControl: 0 none,
 * 1 XON/XOFF, 2 RTS/CTS (3, DSR, cannot be done on Linux and fails the open).
 * autoStatus: non-zero opens in automatic-status mode. */
LYR_API LyrHandle Lyr_Port_OpenCom(const char* name, int32_t baudrate, int32_t dataBits,
                                   int32_t parity, int32_t stopBits, int32_t flowControl,
                                   int32_t autoStatus);
/* TCP client. localAddress may be null or empty. host: a dotted IPv4
 * address or a name (its first IPv4 address). timeoutMs bounds the connect;
 * 0 or less leaves it to the system. */
LYR_API LyrHandle Lyr_Port_OpenTcp(const char* localAddress, const char* host, int32_t port,
                                   int32_t timeoutMs, int32_t autoStatus);
/* USB printer (the kernel's usblp driver). name: a device path
 * (/dev/usb/lpN); "VID:0x%04X,PID:0x%04X", with ",MI:%02d" for one interface
 * of a composite device; or "product\serial" from the device's strings, with
 * ",MI:%02d" likewise; the names Lyr_Port_EnumUsb lists. A name resolved by
 * ids or strings is remembered in slipforge.ini (a per-user folder) and its
 * device tried first next time while it is still that printer. Writes are
 * padded to whole 64-byte packets. */
LYR_API LyrHandle Lyr_Port_OpenUsb(const char* name, int32_t autoStatus);
/* Parallel port, write only. name: "LPTn" (/dev/lp(n-1)), an absolute
 * device path, or a name under /dev. Only character devices open. */
LYR_API LyrHandle Lyr_Port_OpenLpt(const char* name);
/* Creates or truncates the file; what is written becomes its content. */
LYR_API LyrHandle Lyr_Port_OpenFile(const char* path);
/* Bluetooth is not available on this platform: these opens always fail. */
LYR_API LyrHandle Lyr_Port_OpenBtSpp(const char* address, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenBtBle(const char* address, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV2(const char* address, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV3(const char* address, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV4(const char* address, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenBtBleProtoVA(const char* address, int32_t autoStatus);
/* Collects written bytes in memory (capacity bytes); fires no events. */
LYR_API LyrHandle Lyr_Port_OpenMemoryBuffer(uint32_t capacity);
/* Records written bytes as hexadecimal text (capacity bytes of text). */
LYR_API LyrHandle Lyr_Port_OpenHexCmdGenerator(uint32_t capacity);

/* 1 on success; 0 for a null or invalid handle. The handle is invalid
 * afterwards. */
LYR_API int32_t Lyr_Port_Close(LyrHandle handle);
LYR_API int32_t Lyr_Port_IsOpened(LyrHandle handle);
LYR_API int32_t Lyr_Port_IsConnectionValid(LyrHandle handle);
/* The count written, or -1. Over TCP a time-out of 0 means no limit, and a
 * write cut short by its time-out returns the bytes that went out. A file
 * port returns -1 when the file did not take every byte (a full disk). */
LYR_API int32_t Lyr_Port_Write(LyrHandle handle, const uint8_t* data, int32_t length,
                               int32_t timeoutMs);
LYR_API int32_t Lyr_Port_Read(LyrHandle handle, uint8_t* buffer, int32_t length,
                              int32_t timeoutMs);
LYR_API int32_t Lyr_Port_ReadUntilByte(LyrHandle handle, uint8_t* buffer, int32_t length,
                                       int32_t timeoutMs, uint8_t terminator);
LYR_API int32_t Lyr_Port_Available(LyrHandle handle);
LYR_API int32_t Lyr_Port_SkipAvailable(LyrHandle handle);
LYR_API int32_t Lyr_Port_SetDefaultWriteTimeout(LyrHandle handle, int32_t timeoutMs);
LYR_API int32_t Lyr_Port_SetComBaudrate(LyrHandle handle, int32_t baudrate);
LYR_API int32_t Lyr_Port_GetComFlowControlCTSSignal(LyrHandle handle);
LYR_API uint8_t* Lyr_Port_GetMemoryBufferDataPointer(LyrHandle handle);
LYR_API uint32_t Lyr_Port_GetMemoryBufferDataLength(LyrHandle handle);
LYR_API int32_t Lyr_Port_ClearMemoryBufferData(LyrHandle handle);
LYR_API uint8_t* Lyr_Port_GetHexCmdGeneratorDataPointer(LyrHandle handle);
LYR_API uint32_t Lyr_Port_GetHexCmdGeneratorDataLength(LyrHandle handle);
LYR_API int32_t Lyr_Port_ClearHexCmdGeneratorData(LyrHandle handle);
LYR_API int32_t Lyr_Port_WriteHexCmdGeneratorString(LyrHandle handle, const char* text);
LYR_API int32_t Lyr_Port_GetBtBleProtoV2PacketSendTimesListLength(LyrHandle handle);
LYR_API int32_t Lyr_Port_GetBtBleProtoV2PacketSendTimesListValue(LyrHandle handle, int32_t index,
                                                                 int32_t which);
LYR_API int32_t Lyr_Port_ClearBtBleProtoV2PacketSendTimesList(LyrHandle handle);

/* Wi-Fi Direct and Bluetooth enumeration are not available on this platform:
 * these do nothing (the first two return 0). */
LYR_API int32_t Lyr_Port_WiFiP2P_Connect(const char* address, int32_t timeoutMs);
LYR_API int32_t Lyr_Port_WiFiP2P_IsConnected(void);
LYR_API void Lyr_Port_WiFiP2P_Disconnect(void);
LYR_API void Lyr_Port_EnumBtDevice(char* names, uint32_t size, uint32_t* needed);
LYR_API void Lyr_Port_EnumBleDevice(char* names, uint32_t size, uint32_t* needed);
LYR_API void Lyr_Port_EnumWiFiP2PDevice(char* names, uint32_t size, uint32_t* needed);

/* ---- Events -------------------------------------------------------------- */

/* Port opened (handle) or open failed (handle null); name is the open's name
 * argument (the host for TCP). */
typedef void (*LyrPortOpenedCallback)(LyrHandle handle, const char* name, void* user);
typedef void (*LyrPortClosedCallback)(LyrHandle handle, void* user);
typedef void (*LyrPortDataCallback)(LyrHandle handle, const uint8_t* data, int32_t length,
                                    void* user);
typedef void (*LyrPrinterCounterCallback)(LyrHandle handle, uint32_t counter, void* user);
typedef void (*LyrPrinterStatusCallback)(LyrHandle handle, uint64_t statusA, uint64_t statusB,
                                         void* user);

/* Add: 1 when appended, 0 for null or a callback already in the list.
 * Remove: 1 when removed, 0 when not found. */
LYR_API int32_t Lyr_Port_AddOnPortOpenedEvent(LyrPortOpenedCallback callback, void* user);
LYR_API int32_t Lyr_Port_RemoveOnPortOpenedEvent(LyrPortOpenedCallback callback);
LYR_API int32_t Lyr_Port_AddOnPortOpenFailedEvent(LyrPortOpenedCallback callback, void* user);
LYR_API int32_t Lyr_Port_RemoveOnPortOpenFailedEvent(LyrPortOpenedCallback callback);
LYR_API int32_t Lyr_Port_AddOnPortClosedEvent(LyrPortClosedCallback callback, void* user);
LYR_API int32_t Lyr_Port_RemoveOnPortClosedEvent(LyrPortClosedCallback callback);
LYR_API int32_t Lyr_Port_AddOnPortReceivedEvent(LyrPortDataCallback callback, void* user);
LYR_API int32_t Lyr_Port_RemoveOnPortReceivedEvent(LyrPortDataCallback callback);
LYR_API int32_t Lyr_Port_AddOnPortWrittenEvent(LyrPortDataCallback callback, void* user);
LYR_API int32_t Lyr_Port_RemoveOnPortWrittenEvent(LyrPortDataCallback callback);
LYR_API int32_t Lyr_Printer_AddOnPrinterPrintedEvent(LyrPrinterCounterCallback callback,
                                                     void* user);
LYR_API int32_t Lyr_Printer_RemoveOnPrinterPrintedEvent(LyrPrinterCounterCallback callback);
LYR_API int32_t Lyr_Printer_AddOnPrinterReceivedEvent(LyrPrinterCounterCallback callback,
                                                      void* user);
LYR_API int32_t Lyr_Printer_RemoveOnPrinterReceivedEvent(LyrPrinterCounterCallback callback);
LYR_API int32_t Lyr_Printer_AddOnPrinterStatusEvent(LyrPrinterStatusCallback callback,
                                                    void* user);
LYR_API int32_t Lyr_Printer_RemoveOnPrinterStatusEvent(LyrPrinterStatusCallback callback);

/* ---- Images ------------------------------------------------------------- */

/* JBIG (T.85) images of 1-bit pixels. Lengths and capacities are in bytes.
 *
 * Size of a JBIG image: 1 when the data decode completely with a width and
 * height above 0 (and at most INT32_MAX pixels in all), else 0. width and
 * height are written in every case (0 on failure). */
LYR_API int32_t Lyr_Image_DecodeImageSizeFromJBIGData(const uint8_t* data, int32_t length,
                                                      int32_t* width, int32_t* height);
/* Decodes a JBIG image into pixels: width x height 32-bit values, rows top
 * to bottom, each zeroColor or oneColor after its bit. The function cannot
 * know the room behind pixels: learn width and height first from
 * Lyr_Image_DecodeImageSizeFromJBIGData and provide width x height values.
 * Images of more than INT32_MAX pixels are refused. 1 when decoded, else 0;
 * width and height are written in every case (0 on failure). */
LYR_API int32_t Lyr_Image_DecodeRGBAImageFromJBIGData(const uint8_t* data, int32_t length,
                                                      uint32_t zeroColor, uint32_t oneColor,
                                                      uint32_t* pixels, int32_t* width,
                                                      int32_t* height);
/* Reduces a pixel buffer to 1 bit and encodes it as JBIG of width x height
 * dots.
 * pixelFormat: 1 1-bit, most significant bit leftmost, 1 = black; 2 the same
 * with the least significant bit leftmost; 3 8-bit gray; 4 RGB; 5 BGR;
 * 6 ARGB; 7 RGBA; 8 ABGR; 9 BGRA (8 bits a channel; alpha lays the pixel
 * over white). Rows start stride bytes apart; pixelsLength must cover them
 * (formats 1 and 2: height x stride; others: up to the last pixel), else
 * the call fails.
 * binarizationMethod: 0 ordered dither, 1 threshold at the mean gray,
 * 2 error diffusion (not used for formats 1 and 2).
 * Bytes: the JBIG length when the whole encoding fitted into buffer
 * (capacity bytes), else 0. Length: the JBIG length, 0 when the pixels
 * cannot be converted. */
LYR_API int32_t Lyr_Image_GetCompressToJBIGDataBytes(const uint8_t* pixels, int32_t pixelsLength,
                                                     int32_t width, int32_t height, int32_t stride,
                                                     int32_t pixelFormat,
                                                     int32_t binarizationMethod, uint8_t* buffer,
                                                     int32_t capacity);
LYR_API int32_t Lyr_Image_GetCompressToJBIGDataLength(const uint8_t* pixels, int32_t pixelsLength,
                                                      int32_t width, int32_t height,
                                                      int32_t stride, int32_t pixelFormat,
                                                      int32_t binarizationMethod);

/* ---- Barcodes and QR codes ------------------------------------------------ */

/* Barcodes drawn as pixels: one 32-bit value per dot, rows top to bottom,
 * colours stored unchanged. text: zero-terminated, 1 to 200 bytes.
 * type: 0 UPC-A, 1 UPC-E, 2 EAN-13, 3 EAN-8, 4 Code 39, 5 ITF, 6 Codabar,
 * 7 Code 93, 8 Code 128 (code sets chosen automatically), 9 Code 11, 10 MSI,
 * 11 Code 128 (code sets given in the text: bytes 97, 98, 99 hex first select
 * start A, B, C; 90-93 hex are FNC3, FNC2, shift, code C; 94 code B, 95 code A,
 * 96 FNC1), 12 GS1-128, 13 ITF with check digit, 14 Code 39 full ASCII with
 * check character, 15 Code 39 full ASCII, 16/17 EAN-13 with 2/5-digit add-on,
 * 18/19 EAN-8 with 2/5-digit add-on, 21/22 UPC-A with 2/5-digit add-on,
 * 23/24 UPC-E with 2/5-digit add-on, 26 MSI with check digit, 28 ITF-14 (the
 * first 13 digits and their check digit, in a bearer frame 10 dots thick,
 * 30 dots in from each side), 29 EAN-14. Add-on types take the digits without
 * the main check digit, then the add-on's digits.
 * moduleWidth: dots per module, 1 to 255; at most 85 for Code 39, ITF,
 * Codabar, Code 11 and MSI, whose wide elements are 3 modules. No quiet zone
 * is drawn. A barcode wider than 2000 dots (without the ITF-14 frame) fails.
 * capacity: bytes at pixels, at least width x height x 4.
 * 1 on success with the size in *outWidth, *outHeight (either may be null);
 * 0 with nothing written when the type, text, module width, height or
 * capacity does not do. */
LYR_API int32_t Lyr_Barcode_GetBarcodeRGBAData(int32_t type, int32_t moduleWidth, int32_t height,
                                               uint32_t backgroundColor, uint32_t barColor,
                                               const char* text, uint32_t* pixels,
                                               uint32_t capacity, int32_t* outWidth,
                                               int32_t* outHeight);
/* The width in dots that Lyr_Barcode_GetBarcodeRGBAData would draw, or 0. */
LYR_API int32_t Lyr_Barcode_GetBarcodeWidth(int32_t type, int32_t moduleWidth, const char* text);

/* QR codes of the whole text as 8-bit data, one 32-bit pixel per module, no
 * quiet zone. version: 0 for the smallest that fits, else 1 to 40. level:
 * 0 L, 1 M, 2 Q, 3 H. capacity: bytes at pixels, at least side x side x 4.
 * 1 on success with the side in *outWidth and *outHeight (either may be
 * null); 0 with nothing written for an empty text, a text that does not fit,
 * or too small a capacity. */
LYR_API int32_t Lyr_Qrcode_GetQrcodeRGBAData(const char* text, int32_t version, int32_t level,
                                             uint32_t lightColor, uint32_t darkColor,
                                             uint32_t* pixels, uint32_t capacity,
                                             int32_t* outWidth, int32_t* outHeight);
/* Modules per side of that symbol, or 0. */
LYR_API int32_t Lyr_Qrcode_GetQrcodeWidth(const char* text, int32_t version, int32_t level);

/* ---- Port enumeration and network printer discovery ----------------------- */

/* Name lists. The names are stored in buffer one after the other, each with
 * its zero, and one more zero after the last. A name is stored only when it
 * fits with both zeros; one that does not is skipped (a later, shorter one
 * may still be stored); with nothing stored the buffer is not touched. The
 * result is the number of names stored. *needed (when needed is not null)
 * receives the size that holds every name, each name's length + 2, so a
 * first call with a null buffer and capacity 0 tells the size to pass. */

/* Serial ports: "COMn" for /dev/ttyS(n-1), other lines by their name under
 * /dev (ttyUSB0, ttyACM0); each opens with Lyr_Port_OpenCom. */
LYR_API int32_t Lyr_Port_EnumCom(char* buffer, uint32_t capacity, uint32_t* needed);
/* Parallel ports: "LPTn" for /dev/lp(n-1). */
LYR_API int32_t Lyr_Port_EnumLpt(char* buffer, uint32_t capacity, uint32_t* needed);
/* USB printers: the name "VID:0x%04X,PID:0x%04X" (with ",MI:%02d" for an
 * interface of a composite device) of every printer interface, then the
 * device path (/dev/usb/lpN) of every one; each opens with
 * Lyr_Port_OpenUsb. */
LYR_API int32_t Lyr_Port_EnumUsb(char* buffer, uint32_t capacity, uint32_t* needed);

/* A printer's answer to a discovery: the local address it came to, the
 * printer's MAC address "%02X-%02X-%02X-%02X-%02X-%02X", its IPv4 address
 * and its name (its address when it gives none). */
typedef void (*LyrNetPrinterCallback)(const char* localAddress, const char* mac, const char* ip,
                                      const char* name, void* user);
/* Finds printers on the local networks. Broadcasts both discovery requests
 * from every local IPv4 address (interfaces up, broadcast-capable, not
 * loopback; 0.0.0.0 when there is none), again about every quarter second,
 * until timeoutMs has passed (counted in whole seconds, rounded up) or
 * *cancel (when cancel is not null) turns non-zero; another thread may set
 * it at any time, with an atomic store. callback (may be null) runs once
 * per answer, so repeatedly for one printer, on library threads, possibly
 * two at once, and never after the return. Returns 0. */
LYR_API int32_t Lyr_Port_EnumNetPrinter(int32_t timeoutMs, const int32_t* cancel,
                                        LyrNetPrinterCallback callback, void* user);

/* ---- Receipt commands ----------------------------------------------------- */

/* Each function builds its whole command and writes it in one write (the
 * few of several writes say so); 1 when all of it was written, else 0, with
 * nothing written for a null handle, text, data or path, a negative length
 * or count, or a size the command cannot carry. Numbers a command carries in
 * one byte take the low 8 bits of the argument, in two bytes the low 16 bits
 * (little-endian). */

LYR_API int32_t Lyr_Pos_ResetPrinter(LyrHandle handle);                           /* 1B 40 */
LYR_API int32_t Lyr_Pos_SetAlignment(LyrHandle handle, int32_t n);                /* 1B 61 n */
LYR_API int32_t Lyr_Pos_SetAsciiTextCharRightSpacing(LyrHandle handle, int32_t n); /* 1B 20 n */
LYR_API int32_t Lyr_Pos_SetAsciiTextFontType(LyrHandle handle, int32_t n);        /* 1B 4D n */
LYR_API int32_t Lyr_Pos_SetKanjiTextCharSpacing(LyrHandle handle, int32_t left, int32_t right);
LYR_API int32_t Lyr_Pos_SetCharacterCodepage(LyrHandle handle, int32_t n);  /* 1B 74 n */
LYR_API int32_t Lyr_Pos_SetCharacterSet(LyrHandle handle, int32_t n);       /* 1B 52 n */
LYR_API int32_t Lyr_Pos_SetMultiByteEncoding(LyrHandle handle, int32_t n);  /* 1B 39 n */
LYR_API int32_t Lyr_Pos_SetMultiByteMode(LyrHandle handle);                 /* 1C 26 */
LYR_API int32_t Lyr_Pos_SetSingleByteMode(LyrHandle handle);                /* 1C 2E */
LYR_API int32_t Lyr_Pos_SetTextBold(LyrHandle handle, int32_t n);           /* 1B 45 n */
LYR_API int32_t Lyr_Pos_SetTextLineHeight(LyrHandle handle, int32_t n);     /* 1B 33 n */
LYR_API int32_t Lyr_Pos_SetTextRotate(LyrHandle handle, int32_t n);         /* 1B 56 n */
LYR_API int32_t Lyr_Pos_SetTextUpsideDown(LyrHandle handle, int32_t n);     /* 1B 7B n */
LYR_API int32_t Lyr_Pos_SetTextWhiteOnBlack(LyrHandle handle, int32_t n);   /* 1D 42 n */
/* 1B 2D n and 1C 2D n in two writes; 1 when both were written. */
LYR_API int32_t Lyr_Pos_SetTextUnderline(LyrHandle handle, int32_t n);
/* 1D 21 with the low three bits of each scale (multiplier - 1). The
 * setters from here to Lyr_Pos_SetBarcodeReadableTextPosition also keep
 * their whole values for page mode, once the command was written. */
LYR_API int32_t Lyr_Pos_SetTextScale(LyrHandle handle, int32_t widthScale, int32_t heightScale);
LYR_API int32_t Lyr_Pos_SetBarcodeUnitWidth(LyrHandle handle, int32_t n);            /* 1D 77 n */
LYR_API int32_t Lyr_Pos_SetBarcodeHeight(LyrHandle handle, int32_t n);               /* 1D 68 n */
LYR_API int32_t Lyr_Pos_SetBarcodeReadableTextFontType(LyrHandle handle, int32_t n); /* 1D 66 n */
LYR_API int32_t Lyr_Pos_SetBarcodeReadableTextPosition(LyrHandle handle, int32_t n); /* 1D 48 n */
/* Positions in motion units; relative offsets may be negative. */
LYR_API int32_t Lyr_Pos_SetHorizontalAbsolutePrintPosition(LyrHandle handle, int32_t position);
LYR_API int32_t Lyr_Pos_SetHorizontalRelativePrintPosition(LyrHandle handle, int32_t offset);
LYR_API int32_t Lyr_Pos_SetVerticalAbsolutePrintPosition(LyrHandle handle, int32_t position);
LYR_API int32_t Lyr_Pos_SetVerticalRelativePrintPosition(LyrHandle handle, int32_t offset);
LYR_API int32_t Lyr_Pos_SetMovementUnit(LyrHandle handle, int32_t xUnit, int32_t yUnit);
LYR_API int32_t Lyr_Pos_SetPrintAreaLeftMargin(LyrHandle handle, int32_t n); /* 1D 4C nL nH */
LYR_API int32_t Lyr_Pos_SetPrintAreaWidth(LyrHandle handle, int32_t n);      /* 1D 57 nL nH */
LYR_API int32_t Lyr_Pos_SetPrintDensity(LyrHandle handle, int32_t n);        /* 12 23 n */
LYR_API int32_t Lyr_Pos_SetPrintSpeed(LyrHandle handle, int32_t speed); /* 1F 28 73 02 00 sL sH */

LYR_API int32_t Lyr_Pos_FeedLine(LyrHandle handle, int32_t lines); /* 1B 64 n */
/* 1B 4A FF once per 255 dots, then 1B 4A with the rest, one write each; 1
 * when every piece was written. */
LYR_API int32_t Lyr_Pos_FeedDot(LyrHandle handle, int32_t dots);
LYR_API int32_t Lyr_Pos_FullCutPaper(LyrHandle handle);        /* 1B 69 */
LYR_API int32_t Lyr_Pos_HalfCutPaper(LyrHandle handle);        /* 1B 6D */
LYR_API int32_t Lyr_Pos_FeedAndHalfCutPaper(LyrHandle handle); /* 1D 56 42 00 */
LYR_API int32_t Lyr_Pos_KickOutDrawer(LyrHandle handle, int32_t pin, int32_t onTime,
                                      int32_t offTime);
/* 1B 42 count (durationMs / 100). */
LYR_API int32_t Lyr_Pos_Beep(LyrHandle handle, int32_t count, int32_t durationMs);
LYR_API int32_t Lyr_Pos_PrintSelfTestPage(LyrHandle handle); /* 12 54 */

/* The text's bytes as they are. */
LYR_API int32_t Lyr_Pos_PrintText(LyrHandle handle, const char* text);
LYR_API int32_t Lyr_Pos_PrintTextInBytes(LyrHandle handle, const uint8_t* data, int32_t length);
/* UTF-16 text converted to the printer's character set. A character the set
 * cannot hold fails the call (nothing is written) and prints iconv's
 * diagnostic line on standard output. */
LYR_API int32_t Lyr_Pos_PrintTextInBIG5(LyrHandle handle, const LyrWChar* text);
LYR_API int32_t Lyr_Pos_PrintTextInEUCKR(LyrHandle handle, const LyrWChar* text);
LYR_API int32_t Lyr_Pos_PrintTextInGBK(LyrHandle handle, const LyrWChar* text);
LYR_API int32_t Lyr_Pos_PrintTextInShiftJIS(LyrHandle handle, const LyrWChar* text);
LYR_API int32_t Lyr_Pos_PrintTextInUTF8(LyrHandle handle, const LyrWChar* text);

/* The printer's own symbols. Barcodes: 1D 6B type n text, at most 255
 * bytes (after encoding, for Code 128 with automatic code sets). QR codes:
 * 1D 6B 61 version level nL nH text. The ...UseEpsonCmd forms send the
 * GS ( k store-and-print sequences; levels 1 to 4. */
LYR_API int32_t Lyr_Pos_PrintBarcode(LyrHandle handle, int32_t type, const char* text);
LYR_API int32_t Lyr_Pos_PrintBarcode_Code128Auto(LyrHandle handle, const char* text);
LYR_API int32_t Lyr_Pos_PrintQRCode(LyrHandle handle, int32_t version, int32_t level,
                                    const char* text);
LYR_API int32_t Lyr_Pos_PrintQRCodeUseEpsonCmd(LyrHandle handle, int32_t moduleSize,
                                               int32_t level, const char* text);
LYR_API int32_t Lyr_Pos_PrintPDF417BarcodeUseEpsonCmd(LyrHandle handle, int32_t columns,
                                                      int32_t rows, int32_t moduleWidth,
                                                      int32_t rowHeight, int32_t level,
                                                      int32_t options, const char* text);
/* Two QR codes side by side (1F 51 02): a setting for both, then for each
 * code its horizontal position, two settings and its text. */
LYR_API int32_t Lyr_Pos_PrintDoubleQRCode(LyrHandle handle, int32_t setting, int32_t x1,
                                          int32_t setting1a, int32_t setting1b, const char* text1,
                                          int32_t x2, int32_t setting2a, int32_t setting2b,
                                          const char* text2);
/* A QR code drawn as a raster image: version 0 (or below) for the smallest,
 * moduleSize dots a module (at least 1), level 1 L to 4 H (others are taken
 * as the nearest), compression as for the raster images below. */
LYR_API int32_t Lyr_Pos_PrintQRCodeUseImageCmd(LyrHandle handle, const char* text,
                                               int32_t version, int32_t moduleSize, int32_t level,
                                               int32_t compression);

/* Horizontal lines of one dot row (1D 27): x1 to x2; thickness rows of it
 * (at least 1) in one write; count lines (0 to 255) at one row. */
LYR_API int32_t Lyr_Pos_PrintHorizontalLine(LyrHandle handle, int32_t x1, int32_t x2);
LYR_API int32_t Lyr_Pos_PrintHorizontalLineSpecifyThickness(LyrHandle handle, int32_t x1,
                                                            int32_t x2, int32_t thickness);
LYR_API int32_t Lyr_Pos_PrintMultipleHorizontalLinesAtOneRow(LyrHandle handle, int32_t count,
                                                             const int32_t* starts,
                                                             const int32_t* ends);

/* Raster images. From an image file's bytes or a file (BMP, PNG, JPEG...):
 * printed width x height dots; with only one of them above 0 the other
 * follows the image's proportions, with neither the image's own size.
 * From pixels: the layouts of Lyr_Image_GetCompressToJBIGDataBytes, and
 * length must cover them. binarization: 0 ordered dither, 1 threshold at the
 * mean gray, 2 error diffusion. compression: 0 GS v 0 bands of 24 rows,
 * 1 run-length lines (images up to 1016 dots wide), 2 JBIG blocks of up to
 * 255 rows; other values fail. */
LYR_API int32_t Lyr_Pos_PrintRasterImageFromData(LyrHandle handle, int32_t width, int32_t height,
                                                 const uint8_t* data, int32_t length,
                                                 int32_t binarization, int32_t compression);
LYR_API int32_t Lyr_Pos_PrintRasterImageFromFile(LyrHandle handle, int32_t width, int32_t height,
                                                 const char* path, int32_t binarization,
                                                 int32_t compression);
LYR_API int32_t Lyr_Pos_PrintRasterImageFromPixels(LyrHandle handle, const uint8_t* pixels,
                                                   int32_t length, int32_t width, int32_t height,
                                                   int32_t stride, int32_t pixelFormat,
                                                   int32_t binarization, int32_t compression);

/* Writes nothing: a non-zero flag ends the handle's print-result waits.
 * 1 for every valid handle. */
LYR_API int32_t Lyr_Pos_SetExitQueryCmd(LyrHandle handle, int32_t flag);

/* ---- Black-mark paper ----------------------------------------------------- */

LYR_API int32_t Lyr_BlackMark_EnableBlackMarkMode(LyrHandle handle);
LYR_API int32_t Lyr_BlackMark_DisableBlackMarkMode(LyrHandle handle);
/* The longest feed in search of a mark (16 bits). */
LYR_API int32_t Lyr_BlackMark_SetBlackMarkMaxFindLength(LyrHandle handle, int32_t length);
LYR_API int32_t Lyr_BlackMark_FindNextBlackMark(LyrHandle handle);
/* Distances from the mark, negative before it (magnitude up to 65535). */
LYR_API int32_t Lyr_BlackMark_SetBlackMarkPaperPrintPosition(LyrHandle handle, int32_t distance);
LYR_API int32_t Lyr_BlackMark_SetBlackMarkPaperCutPosition(LyrHandle handle, int32_t distance);
LYR_API int32_t Lyr_BlackMark_FullCutBlackMarkPaper(LyrHandle handle);
LYR_API int32_t Lyr_BlackMark_HalfCutBlackMarkPaper(LyrHandle handle);

/* ---- Printer status, print results and device authentication -------------- */

/* What the printer last reported in its automatic status packets (zero
 * before any); output pointers may be null. Time stamps are milliseconds
 * since 1970. 1, or 0 for an invalid handle. */
LYR_API int32_t Lyr_Printer_GetPrinterStatusInfo(LyrHandle handle, uint64_t* statusA,
                                                 uint64_t* statusB, uint64_t* timeStamp);
LYR_API int32_t Lyr_Printer_GetPrinterReceivedInfo(LyrHandle handle, uint32_t* counter,
                                                   uint64_t* timeStamp);
LYR_API int32_t Lyr_Printer_GetPrinterPrintedInfo(LyrHandle handle, uint32_t* counter,
                                                  uint64_t* timeStamp);
LYR_API int32_t Lyr_Printer_GetPrinterResolutionInfo(LyrHandle handle, int32_t* resolution1,
                                                     int32_t* resolution2, int32_t* dotFactor);
/* Label position adjustment in the printer's units (dots / dot factor);
 * 0 while no dot factor is known. */
LYR_API int32_t Lyr_Printer_GetPrinterLabelPositionAdjustmentInfo(LyrHandle handle,
                                                                  double* first, double* second,
                                                                  uint64_t* timeStamp);
/* The device-information text the printer last sent, cut to size - 1 bytes
 * and terminated; *length gets the text's length + 1. */
LYR_API int32_t Lyr_Printer_GetPrinterFirmwareVersion(LyrHandle handle, char* buffer,
                                                      uint32_t size, uint32_t* length);
LYR_API int32_t Lyr_Printer_ClearPrinterBuffer(LyrHandle handle);
LYR_API int32_t Lyr_Printer_ClearPrinterError(LyrHandle handle);
/* DLE EOT 1 to 4, repeated every 300 ms: the four status bytes, first
 * byte lowest, or 0 on time-out or failure. Discards buffered input first. */
LYR_API uint32_t Lyr_Pos_QueryRTStatus(LyrHandle handle, int32_t timeoutMs);
/* 1 when the printer confirms this print-result request (ids 0 to 9 in
 * turn) within timeoutMs, else 0; ends early on Lyr_Pos_SetExitQueryCmd,
 * in automatic-status mode also on any printer error or a lost connection. */
LYR_API int32_t Lyr_Pos_QueryPrintResult(LyrHandle handle, int32_t timeoutMs);
/* One 8-byte block under a 24-byte key (K1 K2 K3); out may be in.
 * Return 0. */
LYR_API int32_t Lyr_TripleDES_Encrypt(const uint8_t* in, const uint8_t* key, uint8_t* out);
LYR_API int32_t Lyr_TripleDES_Decrypt(const uint8_t* in, const uint8_t* key, uint8_t* out);
/* 1 when the printer answered this port's Triple-DES challenge rightly. */
LYR_API int32_t Lyr_TripleDES_GetEncryptionResult(LyrHandle handle);

/* ---- Page mode ------------------------------------------------------------ */

/* Page mode: objects placed at positions in a page area, printed at once.
 * Positions are dots from the area's origin, or -1 (start), -2 (centre),
 * -3 (end), resolved from the object's measured size, the area and the
 * draw direction as last set through this handle (the area is 0 x 0
 * until Lyr_Page_SetPageArea). Text, barcodes and QR codes send the print
 * position, then the object; they stop with 0 at the first command that
 * fails, what went before staying sent. */
LYR_API int32_t Lyr_Page_SelectPageMode(LyrHandle handle);
LYR_API int32_t Lyr_Page_ExitPageMode(LyrHandle handle);
LYR_API int32_t Lyr_Page_PrintPage(LyrHandle handle);
LYR_API int32_t Lyr_Page_ClearPage(LyrHandle handle);
LYR_API int32_t Lyr_Page_SetPageArea(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
/* direction: 0 to 3; other values are sent, and leave centre and end
 * positions unresolved. */
LYR_API int32_t Lyr_Page_SetPageDrawDirection(LyrHandle handle, int32_t direction);
/* Movement units, page mode, the area, direction 0, line height 32, no
 * character spacing, scale 1, barcodes 2 dots a module and 60 dots high
 * with their text below in font 0; 1 when every command was written. */
LYR_API int32_t Lyr_Page_SelectPageModeEx(LyrHandle handle, int32_t xUnit, int32_t yUnit,
                                          int32_t x, int32_t y, int32_t width, int32_t height);
/* Byte text is measured as UTF-8 and sent as it is. */
LYR_API int32_t Lyr_Page_DrawText(LyrHandle handle, int32_t x, int32_t y, const char* text);
LYR_API int32_t Lyr_Page_DrawTextInBIG5(LyrHandle handle, int32_t x, int32_t y,
                                        const LyrWChar* text);
LYR_API int32_t Lyr_Page_DrawTextInEUCKR(LyrHandle handle, int32_t x, int32_t y,
                                         const LyrWChar* text);
LYR_API int32_t Lyr_Page_DrawTextInGBK(LyrHandle handle, int32_t x, int32_t y,
                                       const LyrWChar* text);
LYR_API int32_t Lyr_Page_DrawTextInShiftJIS(LyrHandle handle, int32_t x, int32_t y,
                                            const LyrWChar* text);
LYR_API int32_t Lyr_Page_DrawTextInUTF8(LyrHandle handle, int32_t x, int32_t y,
                                        const LyrWChar* text);
/* type: as for Lyr_Pos_PrintBarcode; types 0-8 and 65-73 are measured,
 * others are placed as if 0 wide. */
LYR_API int32_t Lyr_Page_DrawBarcode(LyrHandle handle, int32_t x, int32_t y, int32_t type,
                                     const char* text);
/* level: 1 to 4. */
LYR_API int32_t Lyr_Page_DrawQRCode(LyrHandle handle, int32_t x, int32_t y, int32_t version,
                                    int32_t level, const char* text);
/* A rectangle from the placed corner, width x height dots. */
LYR_API int32_t Lyr_Page_DrawRect(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t colour);
/* A frame lineWidth dots wide: the rectangle in colour with one in the
 * other colour (1 when the colour's low byte is 0, else 0) inside it. */
LYR_API int32_t Lyr_Page_DrawBox(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int32_t lineWidth, int32_t colour);
/* Images as page-mode graphics, sized as for Lyr_Pos_PrintRasterImageFromData
 * (the pixel form takes width and height as given); their bottom row is
 * placed at the position. */
LYR_API int32_t Lyr_Page_DrawRasterImageFromData(LyrHandle handle, int32_t x, int32_t y,
                                                 int32_t width, int32_t height,
                                                 const uint8_t* data, int32_t length,
                                                 int32_t binarization);
LYR_API int32_t Lyr_Page_DrawRasterImageFromFile(LyrHandle handle, int32_t x, int32_t y,
                                                 int32_t width, int32_t height, const char* path,
                                                 int32_t binarization);
LYR_API int32_t Lyr_Page_DrawRasterImageFromPixels(LyrHandle handle, int32_t x, int32_t y,
                                                   const uint8_t* pixels, int32_t length,
                                                   int32_t width, int32_t height, int32_t stride,
                                                   int32_t pixelFormat, int32_t binarization);

/* ---- Label mode ----------------------------------------------------------- */

/* Label printers: switch label mode on, open a page, draw on it at dot
 * coordinates, print it. Each function writes one command and returns 1
 * when all of it was written, else 0 (nothing written for bad arguments).
 * Coordinates and sizes go out as their low 16 bits, the one-byte
 * parameters (pageByte, printByte, t1 and t2 of texts, b1 to b4 of
 * barcodes, q1 to q4 of QR codes, d1 to d5 of PDF417, k and style of
 * lines, boxes and rectangles) as their low byte, passed to the printer
 * unchanged. */
LYR_API int32_t Lyr_Label_EnableLabelMode(LyrHandle handle);
LYR_API int32_t Lyr_Label_DisableLabelMode(LyrHandle handle);
LYR_API int32_t Lyr_Label_PageBegin(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t pageByte);
LYR_API int32_t Lyr_Label_PagePrint(LyrHandle handle, int32_t printByte);
LYR_API int32_t Lyr_Label_FeedLabel(LyrHandle handle);
LYR_API int32_t Lyr_Label_FeedPaperToTearPosition(LyrHandle handle);
LYR_API int32_t Lyr_Label_BackPaperToPrintPosition(LyrHandle handle);
LYR_API int32_t Lyr_Label_CalibrateLabel(LyrHandle handle);
/* Texts: the bytes of text as they are; the InBytes form exactly length
 * bytes (0 bytes included; a negative length fails). */
LYR_API int32_t Lyr_Label_DrawText(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                   int32_t t2, const char* text);
LYR_API int32_t Lyr_Label_DrawTextInBytes(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                          int32_t t2, const uint8_t* data, int32_t length);
/* The wide text in the encoding named; 0, with nothing written, when it
 * does not convert whole. */
LYR_API int32_t Lyr_Label_DrawTextInUTF8(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                         int32_t t2, const LyrWChar* text);
LYR_API int32_t Lyr_Label_DrawTextInGBK(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                        int32_t t2, const LyrWChar* text);
LYR_API int32_t Lyr_Label_DrawTextInBIG5(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                         int32_t t2, const LyrWChar* text);
LYR_API int32_t Lyr_Label_DrawTextInShiftJIS(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                             int32_t t2, const LyrWChar* text);
LYR_API int32_t Lyr_Label_DrawTextInEUCKR(LyrHandle handle, int32_t x, int32_t y, int32_t t1,
                                          int32_t t2, const LyrWChar* text);
/* Sets the readable text's position (the receipt command, whose result does
 * not count), then draws the barcode. */
LYR_API int32_t Lyr_Label_DrawBarcode(LyrHandle handle, int32_t x, int32_t y, int32_t b1,
                                      int32_t textPosition, int32_t b2, int32_t b3, int32_t b4,
                                      const char* text);
LYR_API int32_t Lyr_Label_DrawBarcode_NoSetPosition(LyrHandle handle, int32_t x, int32_t y,
                                                    int32_t b1, int32_t b2, int32_t b3,
                                                    int32_t b4, const char* text);
LYR_API int32_t Lyr_Label_DrawQRCode(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                     int32_t q2, int32_t q3, int32_t q4, const char* text);
LYR_API int32_t Lyr_Label_DrawQRCodeInBytes(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                            int32_t q2, int32_t q3, int32_t q4,
                                            const uint8_t* data, int32_t length);
LYR_API int32_t Lyr_Label_DrawQRCodeInUTF8(LyrHandle handle, int32_t x, int32_t y, int32_t q1,
                                           int32_t q2, int32_t q3, int32_t q4,
                                           const LyrWChar* text);
LYR_API int32_t Lyr_Label_DrawPDF417Code(LyrHandle handle, int32_t x, int32_t y, int32_t d1,
                                         int32_t d2, int32_t d3, int32_t d4, int32_t d5,
                                         const char* text);
LYR_API int32_t Lyr_Label_DrawLine(LyrHandle handle, int32_t x0, int32_t y0, int32_t x1,
                                   int32_t y1, int32_t k, int32_t style);
/* Boxes and filled rectangles from (x, y) to (x + width, y + height). */
LYR_API int32_t Lyr_Label_DrawBox(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t k, int32_t style);
LYR_API int32_t Lyr_Label_DrawRect(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t style);
/* Images reduced to 1 bit (binarizationMethod as for Lyr_Image_) and sent
 * plain (compressionMethod 0) or JBIG-coded (2); other methods fail. A
 * width or height of 0 or less is taken from the image, keeping its aspect
 * where the other side is given. The command's fields hold at most 65535
 * rows of 65528 dots; larger images fail. pixelsLength must cover the
 * pixels as for Lyr_Image_GetCompressToJBIGDataBytes. */
LYR_API int32_t Lyr_Label_DrawImageFromData(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                            int32_t height, const uint8_t* data, int32_t length,
                                            int32_t binarizationMethod,
                                            int32_t compressionMethod);
LYR_API int32_t Lyr_Label_DrawImageFromFile(LyrHandle handle, int32_t x, int32_t y, int32_t width,
                                            int32_t height, const char* path,
                                            int32_t binarizationMethod,
                                            int32_t compressionMethod);
LYR_API int32_t Lyr_Label_DrawImageFromPixels(LyrHandle handle, int32_t x, int32_t y,
                                              const uint8_t* pixels, int32_t pixelsLength,
                                              int32_t width, int32_t height, int32_t stride,
                                              int32_t pixelFormat, int32_t binarizationMethod,
                                              int32_t compressionMethod);
/* The label position adjustment in the printer's units (the printer's dot
 * factor times each value, truncated). Fails, sending nothing, until the
 * printer has reported its dot factor, and for values whose dots do not
 * fit 32 bits. */
LYR_API int32_t Lyr_Printer_SetPrinterLabelPositionAdjustmentInfo(LyrHandle handle, double first,
                                                                  double second);

/* ---- Device packets ------------------------------------------------------- */

/* Progress of a flash read or firmware update: stage "ReadData" or
 * "WriteData", progress "12.34%" or "Canceled". */
typedef void (*LyrProtoProgressCallback)(const char* stage, const char* progress, void* user);

/* Opens for device packets only: no automatic-status mode, no events. The
 * UDP channel (remote port usually 5100) reads datagrams of the remote host
 * alone when it is a single address. */
LYR_API LyrHandle Lyr_Proto_OpenCom(const char* name, int32_t baudrate, int32_t dataBits,
                                    int32_t parity, int32_t stopBits);
LYR_API LyrHandle Lyr_Proto_OpenUsb(const char* name);
LYR_API LyrHandle Lyr_Proto_OpenUdp(const char* localAddress, int32_t localPort,
                                    const char* remoteHost, int32_t remotePort);
/* The work flag: 0 on a new handle; every device-packet wait stops once it
 * is 0, which is how another thread cancels. ReadFlash, UpdateProgram...,
 * QueryBatteryLevel and QuerySerialNumber set it when they start; the other
 * requests fail at once while it is 0. SetWorkEnabled always returns 0. */
LYR_API int32_t Lyr_Proto_IsWorkEnabled(LyrHandle handle);
LYR_API int32_t Lyr_Proto_SetWorkEnabled(LyrHandle handle, int32_t enabled);
/* type: 0xFF for requests. Sends the request and waits for the reply with
 * the same command and parameter, up to tries times; copies min(bufferSize,
 * reply length) bytes and reports the count in *replyLength. 1 or 0. */
LYR_API int32_t Lyr_Proto_SendPackageAndRecvResponseWithRetry(
    LyrHandle handle, int32_t type, int32_t command, uint32_t parameter, uint32_t dataLength,
    const uint8_t* data, int32_t writeTimeoutMs, int32_t readTimeoutMs, uint32_t bufferSize,
    uint8_t* buffer, uint32_t* replyLength, int32_t tries);
/* Device information ("DEVICE??"); the reply text into buffer. */
LYR_API int32_t Lyr_Proto_CommunicationTest(LyrHandle handle, int32_t type,
                                            int32_t writeTimeoutMs, int32_t readTimeoutMs,
                                            uint32_t bufferSize, uint8_t* buffer,
                                            uint32_t* replyLength, int32_t tries);
LYR_API int32_t Lyr_Proto_ClearParameters(LyrHandle handle, int32_t type, int32_t writeTimeoutMs,
                                          int32_t readTimeoutMs, int32_t tries);
/* The battery level, or -1. */
LYR_API int32_t Lyr_Proto_QueryBatteryLevel(LyrHandle handle, int32_t timeoutMs);
/* The bytes of the serial number copied into buffer, or -1. */
LYR_API int32_t Lyr_Proto_QuerySerialNumber(LyrHandle handle, uint8_t* buffer, uint32_t size,
                                            int32_t timeoutMs);
/* length bytes of flash from address, 256 a step. cancel (may be null):
 * the read stops once *cancel is non-zero. 1 when all arrived; 0 also for a
 * length of 0. */
LYR_API int32_t Lyr_Proto_ReadFlash(LyrHandle handle, uint32_t address, uint8_t* buffer,
                                    uint32_t length, const int32_t* cancel,
                                    LyrProtoProgressCallback progress, void* user);
/* Blocks of 256 bytes from startAddress, all requested before the first
 * reply is taken; the replies' data into buffer (length bytes at most),
 * their count in *count. */
LYR_API int32_t Lyr_Proto_RecvDataWithRetry(LyrHandle handle, int32_t type, int32_t command,
                                            uint32_t startAddress, int32_t writeTimeoutMs,
                                            int32_t readTimeoutMs, uint32_t length,
                                            uint8_t* buffer, uint32_t* count, int32_t tries);
/* data in chunks of chunkSize bytes (taken as 16 bits; a size whose low 16
 * bits are 0 fails before anything is sent), each acknowledged by the
 * printer. */
LYR_API int32_t Lyr_Proto_SendDataWithRetry(LyrHandle handle, int32_t type, int32_t command,
                                            uint32_t startAddress, uint32_t length,
                                            const uint8_t* data, uint32_t chunkSize,
                                            int32_t writeTimeoutMs, int32_t readTimeoutMs,
                                            int32_t tries);
/* Replaces the printer's firmware; 1 when every byte was acknowledged. */
LYR_API int32_t Lyr_Proto_UpdateProgramFromData(LyrHandle handle, const uint8_t* data,
                                                uint32_t length, const int32_t* cancel,
                                                LyrProtoProgressCallback progress, void* user);
LYR_API int32_t Lyr_Proto_UpdateProgramFromFile(LyrHandle handle, const char* path,
                                                const int32_t* cancel,
                                                LyrProtoProgressCallback progress, void* user);
/* Written once, no reply awaited; 0 when both texts with their terminators
 * exceed 256 bytes (nothing is sent). */
LYR_API int32_t Lyr_Proto_SetBluetoothNameAndPassword(LyrHandle handle, const char* name,
                                                      const char* password);
LYR_API int32_t Lyr_Proto_SetSystemNameAndSerialNumber(LyrHandle handle, const char* systemName,
                                                       const char* serialNumber);
LYR_API int32_t Lyr_Proto_SetPTPBasicParameters(LyrHandle handle, uint32_t value, uint8_t b1,
                                                uint8_t b2, uint8_t b3, uint8_t b4, uint16_t w1,
                                                uint16_t w2, uint16_t w3, uint16_t w4);
/* Serial handles only. */
LYR_API int32_t Lyr_Proto_SetComBaudrate(LyrHandle handle, int32_t baudrate);
/* Sends "a" every 10 ms until the printer's boot loader answers "a" (1) or
 * the work flag is cleared (0); set the flag first. */
LYR_API int32_t Lyr_Proto_StopAtBootBySenda(LyrHandle handle);
/* XORs length bytes with a mask derived from a new 16-bit key, which is
 * returned and stored in *key (may be null); output may be input. */
LYR_API uint16_t Lyr_CRC_Encrypt(const uint8_t* input, uint32_t length, uint8_t* output,
                                 uint16_t* key);

/* ---- Settings packets ----------------------------------------------------- */

/* The hardware-settings packet with only the print speed present (a speed
 * above 255 is sent as 0). */
LYR_API int32_t Lyr_Settings_Hardware_SetPrintSpeed(LyrHandle handle, int32_t printSpeed);
/* The Wi-Fi station's network name and password, zero-terminated; at most
 * 255 bytes each and 294 together, else 0 with nothing written. An empty
 * password selects an open network. */
LYR_API int32_t Lyr_Settings_WiFi_SetWiFiSSIDAndPassword(LyrHandle handle, const char* ssid,
                                                         const char* password);

/* ---- Network configuration by broadcast and AirKiss ----------------------- */

/* Set requests broadcast to a network printer named by its MAC address
 * ("00-11-22-33-44-55", two hex digits a group, any separator), repeated
 * every resendIntervalMs until the printer answers or timeoutMs has passed.
 * localAddress (null or empty: every interface) picks the interface to use;
 * localPort 0 lets the system choose. remoteAddress: a dotted address, any
 * other text means 255.255.255.255. 1 when the printer answered, else 0;
 * 0 with nothing sent when a text does not parse. */
LYR_API int32_t Lyr_UDPBroadcast_ConfirmConfiguration(const char* localAddress, int32_t localPort,
                                                      const char* remoteAddress,
                                                      int32_t remotePort, const char* mac,
                                                      int32_t resendIntervalMs,
                                                      int32_t timeoutMs);
/* modeFlag 0 or not 0 selects the printer's address mode; ip, mask and
 * gateway are dotted addresses. */
LYR_API int32_t Lyr_UDPBroadcast_ConfigIP(const char* localAddress, int32_t localPort,
                                          const char* remoteAddress, int32_t remotePort,
                                          const char* mac, int32_t modeFlag, const char* ip,
                                          const char* mask, const char* gateway,
                                          int32_t resendIntervalMs, int32_t timeoutMs);
/* name: at most 127 bytes are sent. */
LYR_API int32_t Lyr_UDPBroadcast_ConfigName(const char* localAddress, int32_t localPort,
                                            const char* remoteAddress, int32_t remotePort,
                                            const char* mac, const char* name,
                                            int32_t resendIntervalMs, int32_t timeoutMs);
/* Hands Wi-Fi credentials to a printer in AirKiss mode by broadcasts to
 * port 10000 (password, SSID and one byte: at most 255 bytes together),
 * until the printer echoes or timeoutMs, counted in whole seconds (at least
 * one), has passed. One configuration runs at a time. 1 when the printer
 * echoed, else 0. */
LYR_API int32_t Lyr_Airkiss_ConfigWireless(const char* ssid, const char* password,
                                           int32_t timeoutMs);
/* Ends a running AirKiss configuration, which then returns 0. */
LYR_API void Lyr_Airkiss_CancelConfig(void);

/* ---- Logging ------------------------------------------------------------- */

LYR_API const char* Lyr_Library_Version(void);
/* Per-port log files for USB ports opened afterwards; null turns it off. */
LYR_API void Lyr_Logger_SetDebugLogToDir(const char* directory);
/* These do nothing. */
LYR_API void Lyr_Logger_SetDebugEnabled(int32_t enabled);
LYR_API void Lyr_Logger_SetLogToFile(int32_t enabled);

#ifdef __cplusplus
}
#endif

#endif /* SLIPFORGE_H */
