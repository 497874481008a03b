#include "ZukPortContext.h"

#include "DesCipher.h"
#include "DeviceKey.h"

#include "platform/PlatformClock.h"
#include "platform/PlatformRandom.h"
#include "port/StartDetachedThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool CopyPortName(char (&field)[ZukIOPortConfiguration::kNameSize], const char* text) {
  std::memset(field, 0, sizeof field);
  if (!text) return true;
  size_t n = strnlen(text, sizeof field);
  bool fits = n < sizeof field;
  std::memcpy(field, text, fits ? n : sizeof field - 1);
  return fits;
}

ZukPortContext::ZukPortContext() {
  parser.SetChecks(true, true);
  // The authentication challenge: printable characters 21..7D.
  uint8_t random[8] = {};
  if (!platform::RandomBytes(random, sizeof random)) {
    for (auto& b : random) b = uint8_t(std::rand());
  }
  for (int i = 0; i < 8; ++i) challenge[i] = uint8_t(0x21 + random[i] % (0x7D - 0x21 + 1));
  uint8_t key[kDeviceKeySize];
  GetDeviceKey(key);
  TripleDesEncrypt(challenge, key, expectedChallengeAnswer);
  explicit_bzero(key, sizeof key);
}

ZukPortContext::~ZukPortContext() {
  posPrinter.SetIO(nullptr);
  labelPrinter.SetIO(nullptr);
  settingPackage.SetIO(nullptr);
  if (ZukIO* io = Current()) {
    // The last reference can go while a closer thread is still inside the
    // transport's close (a second Close returns at once): let it finish, its
    // closed callback included, before anything here goes away.
    while (io->IsCloseInProgress()) platform::SleepMs(1);
    // Every path that drops the last reference closed the port already; this
    // only covers a close that never happened, without firing its event.
    io->SetClosedCallback(nullptr, nullptr);
    io->SetReceivedCallback(nullptr, nullptr);
    io->SetWrittenCallback(nullptr, nullptr);
    io->Close();
  }
  // No read thread may still dispatch into the members below.
  for (ZukThreadIO* io : ThreadedTransports()) io->WaitThreadsEnded();
}

bool ZukPortContext::IsTransportOpen() const {
  ZukIO* io = Current();
  return io && io->IsOpened();
}

bool ZukPortContext::WriteToTransport(const uint8_t* data, int length, uint32_t timeoutMs) const {
  ZukIO* io = Current();
  return io && io->Write(data, length, timeoutMs) == length;
}

bool ZukPortContext::IsOwnThread() const {
  for (const ZukThreadIO* io : ThreadedTransports())
    if (io->IsOwnThread()) return true;
  return false;
}

static void DestroyOnOwnThread(void* context) { delete static_cast<ZukPortContext*>(context); }

void DestroyPortContext(ZukPortContext* context) {
  if (!context) return;
  if (context->IsOwnThread()) {
    // Cannot wait for ourselves: without a thread to spare, leak rather
    // than deadlock.
    StartDetachedThread(&DestroyOnOwnThread, context);
    return;
  }
  delete context;
}
