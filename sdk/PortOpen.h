#pragma once
#include <cstdint>

class ZukPortContext;
class ZukIO;

// The open routines: each creates a context, opens one transport, fills the
// port record, registers the context and runs the post-open step. Null when
// any step fails (the context is then gone).
ZukPortContext* OpenComContext(const char* name, int32_t baudrate, int32_t dataBits,
                               int32_t parity, int32_t stopBits, int32_t flowControl,
                               int32_t autoStatus);
ZukPortContext* OpenTcpContext(const char* localAddress, const char* host, int32_t port,
                               int32_t timeoutMs, int32_t autoStatus);
ZukPortContext* OpenUdpContext(const char* localAddress, int32_t localPort,
                               const char* remoteHost, int32_t remotePort);
ZukPortContext* OpenUsbContext(const char* name, int32_t autoStatus);
ZukPortContext* OpenLptContext(const char* name);
ZukPortContext* OpenFileContext(const char* path);
ZukPortContext* OpenMemoryBufferContext(uint32_t capacity);
ZukPortContext* OpenHexCmdGeneratorContext(uint32_t capacity);
ZukPortContext* OpenBtSppContext(const char* address, int32_t autoStatus);
ZukPortContext* OpenBtBleContext(const char* address, int32_t autoStatus);
ZukPortContext* OpenBtBleProtoContext(int32_t kind, const char* address, int32_t autoStatus);

// Steps 3 to 7 of every open once the transport is open: current transport,
// kind, registration, post-open step. Consumes the context on failure.
ZukPortContext* FinishOpen(ZukPortContext* context, ZukIO* transport, int32_t kind,
                           int32_t autoStatus);
