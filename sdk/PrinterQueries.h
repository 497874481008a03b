#pragma once
#include <cstdint>

class ZukPortContext;

// Real-time status and print-result requests, written straight to the
// current transport with an explicit time-out, and their polling waits. The
// caller holds a handle reference.

// Writes 10 05 FF 01 02; true when all 5 bytes were written.
bool WriteClearBufferCommand(ZukPortContext* c, uint32_t timeoutMs);
// DLE EOT n; false when the transport is missing, not open, or the write is
// short.
bool SendRealTimeStatusRequest(ZukPortContext* c, uint8_t n, uint32_t timeoutMs);
// DLE EOT 1 to 4 in one write.
bool SendRealTimeStatusRequests(ZukPortContext* c, uint32_t timeoutMs);
// The first byte that looks like a real-time status byte ((b & 0x13) ==
// 0x12), asking again every 300 ms; 0 after timeoutMs or on failure.
uint8_t WaitRealTimeStatusByte(ZukPortContext* c, uint8_t n, uint32_t timeoutMs);
// The four real-time status bytes, first byte lowest; 0 on failure.
uint32_t QueryRealTimeStatus(ZukPortContext* c, uint32_t timeoutMs);
// 1 when the printer confirms the print-result request with this id.
int32_t QueryPrintResultAutoStatus(ZukPortContext* c, uint32_t id, uint32_t timeoutMs);
int32_t QueryPrintResultPolled(ZukPortContext* c, uint32_t id, uint32_t timeoutMs);
