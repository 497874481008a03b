#pragma once
#include "netconfig/AnswerReceiver.h"
#include "netconfig/ZukUdpBroadcastIO.h"

#include <atomic>
#include <cstdint>

// Configuration of network printers by broadcast: set requests that name
// the printer by its MAC address, repeated until the printer answers.

// "00-11-22-33-44-55": two hexadecimal digits at 0, 3, 6, 9, 12 and 15, any
// separator between them.
bool ParseMacText(const char* text, uint8_t mac[6]);
// "a.b.c.d": four decimal groups of 1 to 3 digits, each at most 255.
bool ParseIpText(const char* text, uint8_t address[4]);

// One set request and the shape of the answer that confirms it.
struct UdpConfigRequest {
  static constexpr int kMaxLength = 148;
  uint8_t bytes[kMaxLength] = {};
  int length = 0;
  // The answer's byte count at offsets 10 to 13 and where its MAC starts.
  uint32_t answerCount = 0;
  int macOffset = 0;
};

// Each builder fails, leaving nothing to send, when a text does not parse.
bool BuildConfirmConfigurationRequest(const char* macText, UdpConfigRequest* request);
bool BuildConfigIPRequest(const char* macText, int32_t modeFlag, const char* ipText,
                          const char* maskText, const char* gatewayText,
                          UdpConfigRequest* request);
// The name is cut to 127 bytes.
bool BuildConfigNameRequest(const char* macText, const char* name, UdpConfigRequest* request);

// True when the datagram is the printer's answer to the request.
bool IsAnswerTo(const UdpConfigRequest& request, const uint8_t* answer, int length);

// One configuration call: the endpoint, the request and what the requester
// and its answer receiver share.
struct UdpConfigState {
  AnswerReceiver receiver;  // nothing raises its cancel flag yet
  ZukUdpBroadcastIO port;
  std::atomic<bool> answered{false};
  UdpConfigRequest request;
};

// The answer receiver, a thread entry taking the state; the request says
// which answer it waits for.
void ReceiveConfigAnswer(void* state);

// 1 when the printer answered within the time-out, else 0.
int32_t ConfirmConfigurationByBroadcast(const char* localAddress, int32_t localPort,
                                        const char* remoteAddress, int32_t remotePort,
                                        const char* macText, int32_t resendIntervalMs,
                                        int32_t timeoutMs);
int32_t ConfigIPByBroadcast(const char* localAddress, int32_t localPort,
                            const char* remoteAddress, int32_t remotePort, const char* macText,
                            int32_t modeFlag, const char* ipText, const char* maskText,
                            const char* gatewayText, int32_t resendIntervalMs,
                            int32_t timeoutMs);
int32_t ConfigNameByBroadcast(const char* localAddress, int32_t localPort,
                              const char* remoteAddress, int32_t remotePort, const char* macText,
                              const char* name, int32_t resendIntervalMs, int32_t timeoutMs);
