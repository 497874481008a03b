#pragma once
#include "port/AsyncFileIOBase_win.h"
#include "port/ZukLptIO.h"

// The parallel port transport (/dev/lpN). Write only: no reader runs.
class ZukLptIO_win : public AsyncFileIOBase_win, public ZukLptIO {
 public:
  ~ZukLptIO_win() override { WaitThreadsEnded(); }

  using ZukIO::OpenW;
  // "LPTn", a device path, or a name under /dev.
  bool Open(const char* name) override;
};
