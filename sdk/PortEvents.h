#pragma once
#include "ZukEventList.h"
#include "slipforge.h"

#include <cstdint>

class ZukPortContext;

// The eight process-wide event lists; they live until the process ends.
struct PortEventLists {
  ZukEventList<LyrPortOpenedCallback> opened;
  ZukEventList<LyrPortOpenedCallback> openFailed;
  ZukEventList<LyrPortClosedCallback> closed;
  ZukEventList<LyrPortDataCallback> received;
  ZukEventList<LyrPortDataCallback> written;
  ZukEventList<LyrPrinterCounterCallback> printed;
  ZukEventList<LyrPrinterCounterCallback> printerReceived;
  ZukEventList<LyrPrinterStatusCallback> status;
};
PortEventLists& Events();

// Hooks installed on a context's current transport; user data is the handle.
int OnPortDataReceived(const uint8_t* data, int length, void* handle);
int OnPortDataWritten(const uint8_t* data, int length, void* handle);
int OnPortClosedByTransport(void* handle);

// Fires the opened event (handle) or the open-failed event (null) on a
// thread of its own; returns once that thread has taken its arguments.
void FirePortOpenEvent(void* handle, const char* name);
