#pragma once
// The Bluetooth LE transports: the base port and its four protocol
// variants. Bluetooth is not available to this library on Linux, so they
// share one file, and their open by address is the base open, which fails;
// since they never open, no thread runs in them.
#include "port/ZukThreadIO.h"

class ZukBleBaseIO : public virtual ZukThreadIO {
 public:
  // The LE connection parameters; nothing to set here.
  virtual void SetConnectionParameters(int32_t a, int32_t b, int32_t c, int32_t d);
};

class ZukBleBaseIO_win : public ZukBleBaseIO {};

class ZukBleProtoV2IO : public virtual ZukThreadIO {
 public:
  // The packet send-time list, always empty here.
  virtual void ClearPacketSendTimesList();
  virtual int32_t GetPacketSendTimesListLength();
  virtual int32_t GetPacketSendTimesListValue(int32_t index, int32_t which);
};

class ZukBleProtoV3IO : public virtual ZukThreadIO {};
class ZukBleProtoV4IO : public virtual ZukThreadIO {};
class ZukBleProtoVAIO : public virtual ZukThreadIO {};
