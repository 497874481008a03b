// Registration of the process-wide event callbacks.
#include "slipforge.h"

#include "ApiGuard.h"
#include "PortEvents.h"

// Defines one exported add and remove pair for a list of Events(). Each returns 1 when the list
// accepted the change, and 0 when it refused or when Guarded caught an exception. Remove takes
// only the callback, not the user pointer that Add stored with it.
#define LYR_EVENT_PAIR(AddName, RemoveName, list, Type)                            \
  LYR_API int32_t AddName(Type callback, void* user) {                             \
    return Guarded<int32_t>(0, [&] { return Events().list.Add(callback, user) ? 1 : 0; }); \
  }                                                                                \
  LYR_API int32_t RemoveName(Type callback) {                                      \
    return Guarded<int32_t>(0, [&] { return Events().list.Remove(callback) ? 1 : 0; }); \
  }

extern "C" {

// The open-failed list uses the opened callback type, the port received and written lists share
// the data type, and the printer printed and received lists share the counter type.
LYR_EVENT_PAIR(Lyr_Port_AddOnPortOpenedEvent, Lyr_Port_RemoveOnPortOpenedEvent, opened,
               LyrPortOpenedCallback)
LYR_EVENT_PAIR(Lyr_Port_AddOnPortOpenFailedEvent, Lyr_Port_RemoveOnPortOpenFailedEvent,
               openFailed, LyrPortOpenedCallback)
LYR_EVENT_PAIR(Lyr_Port_AddOnPortClosedEvent, Lyr_Port_RemoveOnPortClosedEvent, closed,
               LyrPortClosedCallback)
LYR_EVENT_PAIR(Lyr_Port_AddOnPortReceivedEvent, Lyr_Port_RemoveOnPortReceivedEvent, received,
               LyrPortDataCallback)
LYR_EVENT_PAIR(Lyr_Port_AddOnPortWrittenEvent, Lyr_Port_RemoveOnPortWrittenEvent, written,
               LyrPortDataCallback)
LYR_EVENT_PAIR(Lyr_Printer_AddOnPrinterPrintedEvent, Lyr_Printer_RemoveOnPrinterPrintedEvent,
               printed, LyrPrinterCounterCallback)
LYR_EVENT_PAIR(Lyr_Printer_AddOnPrinterReceivedEvent, Lyr_Printer_RemoveOnPrinterReceivedEvent,
               printerReceived, LyrPrinterCounterCallback)
LYR_EVENT_PAIR(Lyr_Printer_AddOnPrinterStatusEvent, Lyr_Printer_RemoveOnPrinterStatusEvent,
               status, LyrPrinterStatusCallback)

}  // extern "C"
