#pragma once
#include "port/AsyncFileIOBase_win.h"
#include "port/ZukComIO.h"

// The serial transport over termios.
class ZukComIO_win : public AsyncFileIOBase_win, public ZukComIO {
 public:
  static constexpr unsigned kDeviceNameSize = 200;

  ~ZukComIO_win() override { WaitThreadsEnded(); }

  using ZukComIO::Open;
  using ZukComIO::OpenW;
  bool Open(const char* name) override;
  bool OpenPort(const char* name, int baud, int dataBits, int parity, int stopBits,
                int flowControl) override;
  bool SetBaudrate(int baud) override;
  int BaseRead(uint8_t* buffer, int length, uint32_t timeoutMs) override;

  // The driver's own write limit: 2000 ms plus a per-byte time from the rate.
  static uint64_t WriteTimeoutForBytes(int baud, int length);

 protected:
  uint64_t DriverWriteTimeoutMs(int length) override;

 private:
  std::atomic<int> baud_{9600};
};
