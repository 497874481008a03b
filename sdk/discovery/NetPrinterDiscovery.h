#pragma once
#include <cstdint>

// Network printer discovery by UDP broadcast, for two printer protocols:
// requests to port 3289 answered by 184-byte "EPSONq" replies, and to port
// 22222 answered by 302-byte "STR_BCAST" replies.

using NetPrinterCallback = void (*)(const char* localAddress, const char* mac, const char* ip,
                                    const char* name, void* user);

// One local address and protocol: the text the caller's callback gets
// first, the callback and its user data.
struct DiscoveryTarget {
  char localAddress[100];
  NetPrinterCallback callback;
  void* user;
};

// What a recognised reply tells.
struct DiscoveryReply {
  char mac[18];   // "%02X-%02X-%02X-%02X-%02X-%02X"
  char ip[16];    // the sender's address, dotted
  char name[129]; // the printer's name, its IP text when it gives none
};

// Reads a reply; false for anything that is not one of the two replies of
// exactly its length. address is the sender's, in network byte order.
bool ParseDiscoveryReply(const uint8_t* data, int length, uint32_t address, DiscoveryReply* out);

// The receive callback of a discovery handler: reports a recognised reply
// to the target's callback.
void OnDiscoveryReply(const uint8_t* data, int length, uint32_t address, uint16_t port,
                      void* target);

// Broadcasts both requests from every local address until the time-out
// (whole seconds, rounded up) has passed or *cancel turns non-zero, and
// reports every recognised reply, on the receive threads; none after it
// returns. Returns 0.
int32_t EnumNetPrinters(int32_t timeoutMs, const int32_t* cancel, NetPrinterCallback callback,
                        void* user);
