#pragma once
#include "ZukHandleRegistry.h"

#include <cstdint>

class ZukPortContext;
class ZukIO;

// The open routines: each creates a context, opens one transport, fills the
// port record, registers the context and runs the post-open step. They
// return the new handle with a reference of the open's own, which the
// caller holds until it has announced the port (another thread may close
// the handle before that); empty when any step fails (the context is then
// gone).
HandleRef OpenComContext(const char* name, int32_t baudrate, int32_t dataBits,
                               int32_t parity, int32_t stopBits, int32_t flowControl,
                               int32_t autoStatus);
HandleRef OpenTcpContext(const char* localAddress, const char* host, int32_t port,
                               int32_t timeoutMs, int32_t autoStatus);
HandleRef OpenUdpContext(const char* localAddress, int32_t localPort,
                               const char* remoteHost, int32_t remotePort);
HandleRef OpenUsbContext(const char* name, int32_t autoStatus);
HandleRef OpenLptContext(const char* name);
HandleRef OpenFileContext(const char* path);
HandleRef OpenMemoryBufferContext(uint32_t capacity);
HandleRef OpenHexCmdGeneratorContext(uint32_t capacity);
HandleRef OpenBtSppContext(const char* address, int32_t autoStatus);
HandleRef OpenBtBleContext(const char* address, int32_t autoStatus);
HandleRef OpenBtBleProtoContext(int32_t kind, const char* address, int32_t autoStatus);

// Steps 3 to 7 of every open once the transport is open: current transport,
// kind, registration, post-open step. Consumes the context on failure.
HandleRef FinishOpen(ZukPortContext* context, ZukIO* transport, int32_t kind,
                           int32_t autoStatus);
