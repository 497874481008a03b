/*
 * Opens the parallel port device for writing only: the input is marked closed and reading canceled
 * before a handle is attached, so no read thread is started.
 */
#include "port/ZukLptIO_win.h"

#include "platform/PlatformDevice.h"
#include "platform/PlatformSysfs.h"

bool ZukLptIO_win::Open(const char* name) {
  ClearStateFlags();
  SetInputClosed(true);
  SetReadCanceled(true);
  if (HasHandle()) return false;  // the owner closes before reopening
  char path[300];
  if (!platform::ParallelDevicePath(name, platform::CurrentSystemRoots().dev, path, sizeof path))
    return false;
  int fd = platform::CharDeviceOpen(path);
  if (fd >= 0 && AttachHandle(fd)) SetOpened(true);
  return IsOpened();
}
