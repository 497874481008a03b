/*
 * Prepares a newly registered port for use and, in automatic-status mode, makes the printer prove
 * itself before the open succeeds. PostOpenHandshake hooks the receive and written callbacks with
 * the handle as user data, then repeats a round of clear, challenge and query writes.
 * OnPortDataReceived parses the replies into the context's status block under statusMutex.
 * AwaitProof polls that block until the short answer matches the value SendShortChallenge stored
 * and the device version is high enough.
 */
#include "PostOpenHandshake.h"

#include "DeviceKey.h"
#include "PortEvents.h"
#include "PrinterQueries.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "commands/ProtoExchange.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformRandom.h"

#include <cstring>

namespace {

constexpr uint32_t kHandshakeWriteTimeoutMs = 10000;
constexpr uint32_t kPrinterWriteTimeoutMs = 3600000;
constexpr uint16_t kDeviceCommand = 0x20;

// Polls for the right short answer and a device version the library can
// talk to; false when the wait ends or the transport closes first.
bool AwaitProof(ZukPortContext* c, ZukIO* io) {
  const uint64_t start = platform::TickMs();
  // Unsigned difference of ticks; a handshakeWaitMs of 0 ends the wait at once with false.
  while (platform::TickMs() - start < c->handshakeWaitMs) {
    if (!io->IsOpened()) return false;
    {
      std::lock_guard<std::mutex> lock(c->statusMutex);
      if (c->status.receivedShortAnswer == c->status.expectedShortAnswer &&
          c->status.deviceVersion >= c->minimumStatusVersion)
        return true;
    }
    platform::SleepMs(1);
  }
  return false;
}

}  // namespace

bool SendDeviceInfoRequest(ZukPortContext* c, uint32_t timeoutMs) {
  static const uint8_t kQuery[8] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};
  return SendProtoPackage(c, 0xFF, kDeviceCommand, 0, sizeof kQuery, kQuery, timeoutMs);
}

bool SendTripleDesChallenge(ZukPortContext* c, uint32_t timeoutMs) {
  return SendProtoPackage(c, 0xFF, kDeviceCommand, 1, sizeof c->challenge, c->challenge,
                          timeoutMs);
}

bool SendShortChallenge(ZukPortContext* c, const uint8_t random[4], uint32_t timeoutMs) {
  uint8_t command[5 + kShortChallengeParamCount] = {0x1F, 0x28, 0x63, 0x0A, 0x00};
  uint8_t* params = command + 5;
  BuildShortChallengeParams(random, ShortChallengeTransportCode(c->config.portKind), params);
  uint8_t key[kDeviceKeySize];
  GetDeviceKey(key);
  const uint16_t answer = ShortChallengeAnswer(params, key);
  // The key is wiped from the stack as soon as the expected answer has been derived.
  explicit_bzero(key, sizeof key);
  {
    std::lock_guard<std::mutex> lock(c->statusMutex);
    // Stored before the write, so a reply arriving right after it is compared with this attempt's
    // value.
    c->status.expectedShortAnswer = answer;
  }
  return c->WriteToTransport(command, sizeof command, timeoutMs);
}

bool PostOpenHandshake(ZukPortContext* context) {
  // Fails when the context is not registered; the reference keeps the context alive for the whole
  // exchange.
  HandleRef ref(context);
  if (!ref) return false;
  ZukIO* io = context->Current();
  if (!io) return false;
  io->SetReceivedCallback(&OnPortDataReceived, context->Handle());
  io->SetWrittenCallback(&OnPortDataWritten, context->Handle());
  context->posPrinter.SetIO(io);
  context->labelPrinter.SetIO(io);
  context->settingPackage.SetIO(io);
  context->posPrinter.SetWriteTimeout(kPrinterWriteTimeoutMs);
  context->labelPrinter.SetWriteTimeout(kPrinterWriteTimeoutMs);
  if (!context->autoStatusMode) return true;

  // The printer must prove it is one of ours before the open succeeds.
  uint8_t random[4];
  // The same 4 random bytes are used in every attempt below.
  if (!platform::RandomBytes(random, sizeof random)) return false;
  // With handshakeAttempts 0 the loop never runs and the open fails in automatic-status mode.
  for (uint32_t attempt = 0; attempt < context->handshakeAttempts; ++attempt) {
    // Results unchecked: only the awaited answer decides.
    WriteClearBufferCommand(context, kHandshakeWriteTimeoutMs);
    WriteClearBufferCommand(context, kHandshakeWriteTimeoutMs);
    SendTripleDesChallenge(context, kHandshakeWriteTimeoutMs);
    SendDeviceInfoRequest(context, kHandshakeWriteTimeoutMs);
    SendShortChallenge(context, random, kHandshakeWriteTimeoutMs);
    if (AwaitProof(context, io)) return true;
  }
  return false;
}
