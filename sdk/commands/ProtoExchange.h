#pragma once
#include "ZukProtoResponse.h"

#include <cstdint>
#include <vector>

class ZukPortContext;

// Device-packet requests on a port context: requests go straight to the
// transport; the receive dispatcher collects replies into the context's
// response list, where these operations look for them. Every wait ends when
// its time-out passes, the transport closes or the work flag drops. The
// caller holds a handle reference.

// Progress of the flash read and the firmware update: stage "ReadData" or
// "WriteData", progress "%.2f%%" or "Canceled".
using ProtoProgressCallback = void (*)(const char* stage, const char* progress, void* user);

bool IsProtoWorkEnabled(ZukPortContext* c);
void ClearProtoResponses(ZukPortContext* c);
// Removes the oldest reply with that command and parameter into out.
bool TakeProtoResponse(ZukPortContext* c, uint16_t command, uint32_t parameter,
                       ZukProtoResponse* out);
bool SendProtoPackage(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t parameter,
                      uint32_t dataLength, const uint8_t* data, uint32_t writeTimeoutMs);
bool RequestProtoResponse(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t parameter,
                          uint32_t dataLength, const uint8_t* data, uint32_t writeTimeoutMs,
                          uint32_t readTimeoutMs, ZukProtoResponse* out);
bool RequestProtoResponseWithRetry(ZukPortContext* c, uint8_t type, uint16_t command,
                                   uint32_t parameter, uint32_t dataLength, const uint8_t* data,
                                   uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                                   ZukProtoResponse* out, int32_t tries);
// Requests every 256-byte block of [start, start + length) before taking
// the replies, strictly in request order.
bool ReceiveProtoBlocks(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                        uint32_t length, uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                        std::vector<ZukProtoResponse>* out);
bool ReceiveProtoBlocksWithRetry(ZukPortContext* c, uint8_t type, uint16_t command,
                                 uint32_t start, uint32_t length, uint32_t writeTimeoutMs,
                                 uint32_t readTimeoutMs, std::vector<ZukProtoResponse>* out,
                                 int32_t tries);
// The same for writes: each request carries min(chunk, rest) bytes of data.
// A chunk size of 0 (taken as 16 bits) fails before anything is sent.
bool SendProtoBlocks(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                     uint32_t length, const uint8_t* data, uint32_t chunkSize,
                     uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                     std::vector<ZukProtoResponse>* out);
bool SendProtoBlocksWithRetry(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                              uint32_t length, const uint8_t* data, uint32_t chunkSize,
                              uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                              std::vector<ZukProtoResponse>* out, int32_t tries);
// Flash bytes from address into out, one 256-byte block a step; true when
// at least length bytes arrived (a length of 0 fails).
bool ReadProtoFlash(ZukPortContext* c, uint32_t address, uint32_t length,
                    const int32_t* cancel, ProtoProgressCallback progress, void* user,
                    std::vector<uint8_t>* out);
// The program in 256-byte blocks; true when every byte was acknowledged.
bool WriteProtoProgram(ZukPortContext* c, const uint8_t* data, uint32_t length,
                       const int32_t* cancel, ProtoProgressCallback progress, void* user);
// The whole file; false when it cannot be read or is empty.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out);
