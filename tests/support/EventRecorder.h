#pragma once
#include "TestSupport.h"
#include "slipforge.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// Records every library event while alive (the lists are process-wide).
class EventRecorder {
 public:
  struct Event {
    std::string kind;  // opened, openFailed, closed, received, written, status, printed, printerReceived
    LyrHandle handle;
    std::string name;
    Bytes data;
    uint64_t a = 0, b = 0;
  };

  EventRecorder();
  ~EventRecorder();

  std::vector<Event> Of(const std::string& kind, LyrHandle handle) const;
  std::vector<Event> OfKind(const std::string& kind) const;
  size_t Count(const std::string& kind, LyrHandle handle) const { return Of(kind, handle).size(); }
  // Concatenated data of the received or written events of a handle.
  Bytes Data(const std::string& kind, LyrHandle handle) const;

  // Optional hook run inside the port-received callback.
  void (*onReceived)(LyrHandle handle, void* user) = nullptr;
  void* onReceivedUser = nullptr;

 private:
  void Add(Event e);
  static void Opened(LyrHandle h, const char* name, void* self);
  static void OpenFailed(LyrHandle h, const char* name, void* self);
  static void Closed(LyrHandle h, void* self);
  static void Received(LyrHandle h, const uint8_t* d, int32_t n, void* self);
  static void Written(LyrHandle h, const uint8_t* d, int32_t n, void* self);
  static void Printed(LyrHandle h, uint32_t counter, void* self);
  static void PrinterReceived(LyrHandle h, uint32_t counter, void* self);
  static void Status(LyrHandle h, uint64_t a, uint64_t b, void* self);

  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

}  // namespace testsupport
