/*
 * Opens a USB printer at a device path through OpenDevice, logging the attempt and its result.
 */
#include "port/ZukUsbIO_win.h"

#include "log/DiagnosticLog.h"

bool ZukUsbIO_win::Open(const char* path) {
  ClearStateFlags();
  if (!path) return false;
  LogPrintf(this, "Opening... %s\r\n", path);
  bool opened = OpenDevice(path);
  LogPrintf(this, opened ? "Open success. %s\r\n" : "Open failed. %s\r\n", path);
  return opened;
}
