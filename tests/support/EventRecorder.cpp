/*
 * Records library events by registering static callbacks with the library's process-wide event
 * lists on construction and removing them on destruction. Each callback turns its user pointer
 * back into the recorder and appends an Event under the mutex. Queries copy the matching events
 * under the same lock, so callbacks on library threads and readers on the test thread do not race.
 * Data builds on Of, and the received callback can also run a user hook.
 */
#include "EventRecorder.h"

namespace testsupport {

EventRecorder::EventRecorder() {
  // this is the user pointer for every callback, so the recorder must stay at one address for as
  // long as it is registered.
  Lyr_Port_AddOnPortOpenedEvent(&Opened, this);
  Lyr_Port_AddOnPortOpenFailedEvent(&OpenFailed, this);
  Lyr_Port_AddOnPortClosedEvent(&Closed, this);
  Lyr_Port_AddOnPortReceivedEvent(&Received, this);
  Lyr_Port_AddOnPortWrittenEvent(&Written, this);
  Lyr_Printer_AddOnPrinterPrintedEvent(&Printed, this);
  Lyr_Printer_AddOnPrinterReceivedEvent(&PrinterReceived, this);
  Lyr_Printer_AddOnPrinterStatusEvent(&Status, this);
}

EventRecorder::~EventRecorder() {
  Lyr_Port_RemoveOnPortOpenedEvent(&Opened);
  Lyr_Port_RemoveOnPortOpenFailedEvent(&OpenFailed);
  Lyr_Port_RemoveOnPortClosedEvent(&Closed);
  Lyr_Port_RemoveOnPortReceivedEvent(&Received);
  Lyr_Port_RemoveOnPortWrittenEvent(&Written);
  Lyr_Printer_RemoveOnPrinterPrintedEvent(&Printed);
  Lyr_Printer_RemoveOnPrinterReceivedEvent(&PrinterReceived);
  Lyr_Printer_RemoveOnPrinterStatusEvent(&Status);
}

void EventRecorder::Add(Event e) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(e));
}

// Filters by both kind and handle. It returns copies, so the caller can use them after the lock is
// released.
std::vector<EventRecorder::Event> EventRecorder::Of(const std::string& kind,
                                                    LyrHandle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Event> out;
  for (auto& e : events_)
    if (e.kind == kind && e.handle == handle) out.push_back(e);
  return out;
}

std::vector<EventRecorder::Event> EventRecorder::OfKind(const std::string& kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Event> out;
  for (auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// Data does not lock itself. It relies on Of, which takes the lock; the mutex is not recursive, so
// locking here as well would deadlock.
Bytes EventRecorder::Data(const std::string& kind, LyrHandle handle) const {
  Bytes out;
  for (auto& e : Of(kind, handle)) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

void EventRecorder::Opened(LyrHandle h, const char* name, void* self) {
  // A null name is stored as an empty string.
  static_cast<EventRecorder*>(self)->Add({"opened", h, name ? name : "", {}});
}
void EventRecorder::OpenFailed(LyrHandle h, const char* name, void* self) {
  static_cast<EventRecorder*>(self)->Add({"openFailed", h, name ? name : "", {}});
}
void EventRecorder::Closed(LyrHandle h, void* self) {
  static_cast<EventRecorder*>(self)->Add({"closed", h, "", {}});
}
void EventRecorder::Received(LyrHandle h, const uint8_t* d, int32_t n, void* self) {
  auto* r = static_cast<EventRecorder*>(self);
  r->Add({"received", h, "", Bytes(d, d + n)});
  // The hook runs after Add has released the lock, so it may call the query methods without
  // deadlocking.
  if (r->onReceived) r->onReceived(h, r->onReceivedUser);
}
void EventRecorder::Written(LyrHandle h, const uint8_t* d, int32_t n, void* self) {
  static_cast<EventRecorder*>(self)->Add({"written", h, "", Bytes(d, d + n)});
}
void EventRecorder::Printed(LyrHandle h, uint32_t counter, void* self) {
  // The counter is kept in field a.
  static_cast<EventRecorder*>(self)->Add({"printed", h, "", {}, counter});
}
void EventRecorder::PrinterReceived(LyrHandle h, uint32_t counter, void* self) {
  static_cast<EventRecorder*>(self)->Add({"printerReceived", h, "", {}, counter});
}
void EventRecorder::Status(LyrHandle h, uint64_t a, uint64_t b, void* self) {
  // The two status words go into a and b.
  static_cast<EventRecorder*>(self)->Add({"status", h, "", {}, a, b});
}

}  // namespace testsupport
