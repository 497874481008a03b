/*
 * The serial port interface: both opens take the line settings and go through OpenPort, which a
 * platform class overrides to reach a device.
 */
#pragma once
#include "port/ZukThreadIO.h"

// The serial port's interface: its opens take the line settings.
class ZukComIO : public virtual ZukThreadIO {
 public:
  using ZukIOBase::Open;
  using ZukIO::OpenW;
  virtual bool Open(const char* name, int baud, int dataBits, int parity, int stopBits,
                    int flowControl);
  virtual bool OpenW(const char16_t* name, int baud, int dataBits, int parity, int stopBits,
                     int flowControl);
  virtual bool OpenPort(const char* name, int baud, int dataBits, int parity, int stopBits,
                        int flowControl);
  // False when the rate is not applied.
  virtual bool SetBaudrate(int baud);
  virtual int GetFlowControlCTSSignal();
};
