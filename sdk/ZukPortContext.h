#pragma once
#include "ZukIOPortConfiguration.h"
#include "ZukPageFormatState.h"
#include "ZukPrinterStatusBlock.h"
#include "ZukProtoResponse.h"
#include "commands/ZukIOSettingPackage.h"
#include "commands/ZukLabelPrinter.h"
#include "commands/ZukPosPrinter.h"
#include "port/ZukBleBaseIO.h"
#include "port/ZukBtSppBaseIO.h"
#include "port/ZukComIO_win.h"
#include "port/ZukFileIO.h"
#include "port/ZukFilter.h"
#include "port/ZukHexCmdGeneratorIO.h"
#include "port/ZukLptIO_win.h"
#include "port/ZukMemoryIO.h"
#include "port/ZukRingBuffer.h"
#include "port/ZukTcpClientIO_win.h"
#include "port/ZukUdpClientIO_win.h"
#include "port/ZukUsbBaseOnVidPidIO_win.h"
#include "port/ZukUsbIO_win.h"
#include "port/ZukUsbProductSerialNumberIO_win.h"

#include <array>
#include <atomic>
#include <list>
#include <mutex>

// One open port behind a handle: a transport of every kind (only one is ever
// opened), the port record, the receive ring, the printer holders and the
// printer-side state. The registry hands out the handle values.
class ZukPortContext {
 public:
  static constexpr uint32_t kReceiveRingCapacity = 16384;

  ZukPortContext();
  ~ZukPortContext();
  ZukPortContext(const ZukPortContext&) = delete;
  ZukPortContext& operator=(const ZukPortContext&) = delete;

  ZukIO* Current() const { return current_.load(); }
  void SetCurrent(ZukIO* io) { current_.store(io); }
  // True on a read or closer thread of one of this context's transports,
  // where the context must not be destroyed synchronously.
  bool IsOwnThread() const;
  // The transports that run read threads.
  std::array<ZukThreadIO*, 6> ThreadedTransports() {
    return {&com, &usb, &usbVidPid, &usbProductSerial, &tcp, &udp};
  }
  std::array<const ZukThreadIO*, 6> ThreadedTransports() const {
    return {&com, &usb, &usbVidPid, &usbProductSerial, &tcp, &udp};
  }
  // The current transport is there and open.
  bool IsTransportOpen() const;
  // Writes straight to the current transport (its own write, the filter
  // applies) with an explicit time-out; true when every byte went out.
  bool WriteToTransport(const uint8_t* data, int length, uint32_t timeoutMs) const;
  // The handle this context is registered under; null until registered.
  void* Handle() const { return handle_.load(); }
  void SetHandle(void* handle) { handle_.store(handle); }

 private:
  std::atomic<void*> handle_{nullptr};
  std::atomic<ZukIO*> current_{nullptr};

 public:
  // Transports, one of every kind, in this order.
  ZukComIO_win com;
  ZukUsbIO_win usb;
  ZukUsbBaseOnVidPidIO_win usbVidPid;
  ZukUsbProductSerialNumberIO_win usbProductSerial;
  ZukTcpClientIO_win tcp;
  ZukUdpClientIO_win udp;
  ZukBtSppBaseIO_win btSpp;
  ZukBleBaseIO_win ble;
  ZukBleProtoV2IO bleProtoV2;
  ZukBleProtoV3IO bleProtoV3;
  ZukBleProtoV4IO bleProtoV4;
  ZukBleProtoVAIO bleProtoVA;
  ZukLptIO_win lpt;
  ZukFileIO file;
  ZukMemoryIO memory;
  ZukHexCmdGeneratorIO hexCmdGenerator;

  ZukIOPortConfiguration config{};
  ZukFilter_ByteAlignment filter{1, 0};

  ZukPrinterStatusBlock status{};
  AutoStatusSplitter splitter;
  std::mutex statusMutex;

  ZukRingBuffer ring{kReceiveRingCapacity};
  std::mutex ringMutex;

  std::atomic<bool> workFlag{false};
  std::list<ZukProtoResponse> responses;
  char deviceInfo[256] = {};
  uint64_t deviceInfoTimeStamp = 0;
  uint8_t challenge[8] = {};
  uint8_t expectedChallengeAnswer[8] = {};
  uint8_t receivedChallengeAnswer[8] = {};
  uint64_t receivedChallengeAnswerTimeStamp = 0;
  ProtoPackageParser parser;
  std::mutex protoMutex;

  int32_t autoStatusMode = 0;
  uint32_t minimumStatusVersion = 2;
  uint32_t handshakeAttempts = 6;
  uint32_t handshakeWaitMs = 1000;
  uint32_t connectionValidityMs = 6000;
  uint32_t connectionValidityTcpMs = 8000;

  ZukPosPrinter posPrinter{600000};
  ZukLabelPrinter labelPrinter{600000};
  ZukIOSettingPackage settingPackage;

  ZukPageFormatState page;

  std::atomic<uint32_t> printResultCounter{0};
  std::atomic<int32_t> exitQuery{0};
};

// Destroys a context that no reference holds any more. On one of its own
// transport threads the destruction moves to a thread of its own, since the
// transports wait for those threads to end.
void DestroyPortContext(ZukPortContext* context);
