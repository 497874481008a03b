#include "PortEvents.h"

#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "log/DiagnosticLog.h"
#include "platform/PlatformClock.h"
#include "port/StartDetachedThread.h"

#include <atomic>
#include <cstring>
#include <string>

PortEventLists& Events() {
  // Never destroyed: detached event threads may fire while the process exits.
  static auto* lists = new PortEventLists;
  return *lists;
}

namespace {

struct OpenEventRecord {
  void* handle;
  std::string name;
  std::atomic<bool> taken{false};
};

void FireOpen(void* handle, const std::string& name) {
  if (handle)
    Events().opened.Fire(static_cast<LyrHandle>(handle), name.c_str());
  else
    Events().openFailed.Fire(static_cast<LyrHandle>(nullptr), name.c_str());
}

void RunPortOpenEvent(void* arg) {
  auto* record = static_cast<OpenEventRecord*>(arg);
  void* handle = record->handle;
  std::string name = record->name;
  record->taken.store(true);  // the opener's record may go from here on
  FireOpen(handle, name);
}

// After a close the application did not make, the handle goes as by
// Lyr_Port_Close; after the application's own, it is invalid already and
// nothing happens (handle values never come back, so no later port can be
// hit).
void RunPortClosedEvent(void* handle) {
  Events().closed.Fire(static_cast<LyrHandle>(handle));
  HandleRef port = ZukHandleRegistry::Instance().TakeOpener(handle);
  if (!port) return;
  if (ZukIO* io = port->Current()) io->Close();
}

}  // namespace

void FirePortOpenEvent(void* handle, const char* name) {
  OpenEventRecord record;
  record.handle = handle;
  // No further than the open read it: the name need not be terminated.
  if (name) record.name.assign(name, strnlen(name, ZukIOPortConfiguration::kNameSize - 1));
  if (!StartDetachedThread(&RunPortOpenEvent, &record)) {
    FireOpen(handle, record.name);  // no thread to spare: tell the callbacks here
    return;
  }
  while (!record.taken.load()) platform::SleepMs(1);
}

int OnPortClosedByTransport(void* handle) {
  StartDetachedThread(&RunPortClosedEvent, handle);
  return 0;
}

int OnPortDataWritten(const uint8_t* data, int length, void* handle) {
  HandleRef ref(handle);
  if (!ref) return 0;
  Events().written.Fire(static_cast<LyrHandle>(handle), data, int32_t(length));
  return 0;
}

int OnPortDataReceived(const uint8_t* data, int length, void* handle) {
  HandleRef ref(handle);
  if (!ref) return 0;
  ZukPortContext* c = ref.get();
  const auto h = static_cast<LyrHandle>(handle);
  for (int i = 0; i < length; ++i) {
    const uint8_t b = data[i];
    AutoStatusPacket packet;
    uint8_t plain[8];
    int plainCount = 0;
    if (c->splitter.Feed(b, &packet, plain, &plainCount)) {
      PrinterEvent event;
      uint64_t a, w, counter = 0;
      {
        std::lock_guard<std::mutex> lock(c->statusMutex);
        event = ApplyAutoStatusPacket(c->status, packet, GetTimeMilliseconds());
        a = c->status.statusWordA;
        w = c->status.statusWordB;
        if (event == PrinterEvent::Printed) counter = c->status.printedCounter;
        if (event == PrinterEvent::Received) counter = c->status.receivedCounter;
      }
      switch (event) {
        case PrinterEvent::Status: Events().status.Fire(h, a, w); break;
        case PrinterEvent::Printed: Events().printed.Fire(h, uint32_t(counter)); break;
        case PrinterEvent::Received: Events().printerReceived.Fire(h, uint32_t(counter)); break;
        case PrinterEvent::None: break;
      }
    }
    if (plainCount > 0) {
      std::lock_guard<std::mutex> lock(c->ringMutex);
      for (int k = 0; k < plainCount && !c->ring.IsFull(); ++k) c->ring.Push(plain[k]);
    }
    if (c->parser.Feed(b)) {
      std::lock_guard<std::mutex> lock(c->protoMutex);
      const uint16_t command = c->parser.Command();
      const uint32_t parameter = c->parser.Parameter();
      const int32_t n = c->parser.DataLength();
      const uint8_t* d = c->parser.Data();
      c->responses.emplace_back(command, parameter, n > 0 ? d : nullptr, n);
      if (command == 0x20 && parameter == 0) {
        int k = n < 255 ? n : 255;
        // Cleared first, so a shorter reply after a longer one leaves no tail.
        std::memset(c->deviceInfo, 0, sizeof c->deviceInfo);
        std::memcpy(c->deviceInfo, d, size_t(k));
        c->deviceInfoTimeStamp = GetTimeMilliseconds();
      } else if (command == 0x20 && parameter == 1) {
        int k = n < 8 ? n : 8;
        // A short answer must not pass with bytes of an earlier one.
        std::memset(c->receivedChallengeAnswer, 0, sizeof c->receivedChallengeAnswer);
        std::memcpy(c->receivedChallengeAnswer, d, size_t(k));
        c->receivedChallengeAnswerTimeStamp = GetTimeMilliseconds();
      }
      c->parser.Reset();
    }
  }
  Events().received.Fire(h, data, int32_t(length));
  return 0;
}
