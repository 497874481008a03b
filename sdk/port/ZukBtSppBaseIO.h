#pragma once
// The Bluetooth serial-port-profile transport. Bluetooth is not available
// to this library on Linux, so the interface and its _win class share one
// file and every open fails; since it never opens, no thread runs in it.
#include "port/ZukThreadIO.h"

class ZukBtSppBaseIO;

// What the connector open asks: whether the connector is ready, the
// connection of a transport, and the end of the connection request.
class ZukBtSppConnector {
 public:
  virtual ~ZukBtSppConnector() = default;
  virtual bool IsReady() = 0;
  virtual void Connect(int32_t value, ZukBtSppBaseIO* transport, uint8_t* address) = 0;
  virtual void Finish() = 0;
};

class ZukBtSppBaseIO : public virtual ZukThreadIO {
 public:
  static constexpr const char* kSerialPortServiceUuid = "00001101-0000-1000-8000-00805F9B34FB";
  static constexpr int kAddressBytes = 18;

  using ZukIOBase::Open;
  using ZukIO::OpenW;
  virtual bool Open(const char* address, const char* serviceUuid);
  virtual bool OpenW(const char16_t* address, const char16_t* serviceUuid);
  // Hands the transport to a ready connector; the port does not open.
  virtual bool OpenByConnector(ZukBtSppConnector* connector, int32_t value, uint8_t* address);
  // The same with an 18-byte scratch address, copied out byte by byte as
  // signed values.
  virtual bool OpenByConnector(ZukBtSppConnector* connector, int32_t value,
                               int16_t (&address)[kAddressBytes]);
};

class ZukBtSppBaseIO_win : public ZukBtSppBaseIO {
 public:
  using ZukBtSppBaseIO::Open;
  // The address with the serial port service.
  bool Open(const char* address) override;
};
