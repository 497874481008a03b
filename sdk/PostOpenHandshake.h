#pragma once
#include <cstdint>

class ZukPortContext;

// The step every open runs once the transport opened and the context was
// registered: hooks the receive dispatcher and the written-event forwarder
// into the transport and attaches the command holders. In automatic-status
// mode the printer must also prove itself: it answers the short challenge
// (DeviceProof.h) and reports a device version of 2 or more within 6
// attempts of 1000 ms. True lets the open succeed.
bool PostOpenHandshake(ZukPortContext* context);

// The writes of the exchange, straight to the current transport.
bool SendDeviceInfoRequest(ZukPortContext* context, uint32_t timeoutMs);
bool SendTripleDesChallenge(ZukPortContext* context, uint32_t timeoutMs);
// Works out the expected short answer, stores it in the status block, then
// writes the 15-byte short challenge.
bool SendShortChallenge(ZukPortContext* context, const uint8_t random[4], uint32_t timeoutMs);
