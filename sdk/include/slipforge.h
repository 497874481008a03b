/*
 * slipforge: library for ESC/POS receipt and label printers.
 *
 * Conventions
 * - A port handle (LyrHandle) is returned by the open functions, null on
 *   failure. It stays valid until Lyr_Port_Close, or until the port is lost
 *   (then the port-closed event fires and the handle becomes invalid by
 *   itself; a later Lyr_Port_Close returns 0).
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
/* TCP client. localAddress may be null or empty. */
LYR_API LyrHandle Lyr_Port_OpenTcp(const char* localAddress, const char* host, int32_t port,
                                   int32_t timeoutMs, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenUsb(const char* name, int32_t autoStatus);
LYR_API LyrHandle Lyr_Port_OpenLpt(const char* name);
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
