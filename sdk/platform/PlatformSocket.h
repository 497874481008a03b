#pragma once
#include "platform/PlatformDescriptor.h"

#include <cstddef>
#include <cstdint>

// IPv4 sockets over POSIX. Addresses are in network byte order, ports in
// host byte order. Sockets are non-blocking and close-on-exec; every wait
// goes through the Descriptor, so a close on another thread wakes it. Sends
// never raise SIGPIPE. Failures return -1 (or false) with the errno value in
// *error: ETIMEDOUT when the time ran out, ESHUTDOWN when the descriptor was
// shut down by a close.
namespace platform {

// A time-out of 0 means no limit, as for the socket time-out options.
constexpr uint32_t kNoTimeLimit = 0;

// A new IPv4 stream (TCP) or datagram (UDP) socket; -1 with errno.
int SocketCreate(bool datagram);

// A dotted address as the classic inet_addr reads it ("a.b.c.d" and its
// shorter forms); 255.255.255.255 for a null text or one that is not such
// an address.
uint32_t DottedAddressOrBroadcast(const char* text);
// The first IPv4 address of a dotted text or of a host name's resolution.
bool ResolveHostIPv4(const char* host, uint32_t* address);
// The address reaches more than one host: any, limited broadcast, multicast,
// or the broadcast address of one of this machine's interfaces.
bool IsGroupAddress(uint32_t address);

// Binds to a dotted address (null or empty: every local interface).
bool SocketBind(Descriptor& socket, const char* address, uint16_t port, int* error);

enum class SocketFlag { ReuseAddress, Broadcast, KeepAlive };
bool SocketSetFlag(Descriptor& socket, SocketFlag flag, bool on, int* error);
bool SocketSetBufferSize(Descriptor& socket, bool receive, int32_t bytes, int* error);
// Sets the socket's own time-out option (milliseconds, 0: none).
bool SocketSetTimeout(Descriptor& socket, bool receive, uint32_t timeoutMs, int* error);
bool SocketSetLinger(Descriptor& socket, bool on, uint16_t seconds, int* error);
// Keep-alive on or off; when on, the idle time and the probe interval,
// rounded up to whole seconds.
bool SocketSetKeepAliveValues(Descriptor& socket, bool on, uint32_t idleMs, uint32_t intervalMs,
                              int* error);
// Ends the sending direction (the peer reads end of stream).
bool SocketShutdownSend(Descriptor& socket, int* error);

// Connects, waiting at most timeoutMs (0 or less: until the system gives up).
bool SocketConnect(Descriptor& socket, uint32_t address, uint16_t port, int32_t timeoutMs,
                   int* error);

// Sends every byte unless the time runs out or the connection fails: the
// count sent, or -1 when nothing could be sent.
long SocketSend(Descriptor& socket, const uint8_t* data, size_t length, uint32_t timeoutMs,
                int* error);
// Sends one datagram.
long SocketSendTo(Descriptor& socket, const uint8_t* data, size_t length, uint32_t address,
                  uint16_t port, uint32_t timeoutMs, int* error);
// Receives what one receive call gives (0 for end of stream or an empty
// datagram), waiting at most timeoutMs. The sender's address and port (both
// in network byte order) go to the outs that are given.
long SocketReceive(Descriptor& socket, uint8_t* buffer, size_t size, uint32_t timeoutMs,
                   uint32_t* fromAddress, uint16_t* fromPort, int* error);

}  // namespace platform
