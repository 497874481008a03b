// The exported port functions other than enumeration and event registration.
#include "slipforge.h"

#include "ApiGuard.h"
#include "HandleCall.h"
#include "PortEvents.h"
#include "PortOpen.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "log/DiagnosticLog.h"
#include "platform/PlatformClock.h"

namespace {

// Steps of the exported opens after the open routine: the closed hook and
// the opened or open-failed event. The open's own reference ends on return.
LyrHandle Announce(HandleRef port, const char* name) {
  // The closed hook is installed only when the open succeeded; FirePortOpenEvent runs in both
  // cases with the handle that is then returned.
  if (port) port->Current()->SetClosedCallback(&OnPortClosedByTransport, port.Handle());
  FirePortOpenEvent(port.Handle(), name);
  return port.Handle();
}

// The body's result on a valid handle of the given kind; failure otherwise.
template <typename R, typename F>
R ForKind(LyrHandle handle, int32_t kind, R failure, F&& body) {
  // Holding the reference keeps the context alive while the body runs; a handle of another kind
  // gets the failure value just as an unknown one does.
  HandleRef ref(handle);
  if (!ref || ref->config.portKind != kind) return failure;
  return body(*ref.get());
}

// Shared by the four protocol versions, which differ only in the kind code passed on.
LyrHandle OpenBtBleProto(int32_t kind, const char* address, int32_t autoStatus) {
  return Guarded<LyrHandle>(nullptr, [&] {
    return Announce(OpenBtBleProtoContext(kind, address, autoStatus), address);
  });
}

// Copies bytes from the receive ring until length bytes are taken, the terminator has been copied,
// the port is closed or absent, or the time-out passes with the ring empty. Returns the count
// taken, or -1 for a null buffer, a negative length or an invalid handle. Each byte is popped
// under ringMutex separately, so the receiving side can add bytes in between.
int32_t ReadFromReceiveRing(LyrHandle handle, uint8_t* buffer, int32_t length, int32_t timeoutMs,
                            bool untilTerminator, uint8_t terminator) {
  if (!buffer || length < 0) return -1;
  HandleRef ref(handle);
  if (!ref) return -1;
  ZukPortContext* c = ref.get();
  const int64_t start = int64_t(GetTimeMilliseconds());
  int32_t count = 0;
  while (count < length) {
    // The transport is looked up on every pass, so a close from another thread ends the read with
    // what was taken so far.
    ZukIO* io = c->Current();
    if (!io || !io->IsOpened()) break;
    bool got = false;
    uint8_t b = 0;
    {
      std::lock_guard<std::mutex> lock(c->ringMutex);
      if (!c->ring.IsEmpty()) {
        b = c->ring.Pop();
        got = true;
      }
    }
    if (got) {
      buffer[count++] = b;
      // The terminator itself is kept in the buffer and counted.
      if (untilTerminator && b == terminator) break;
      continue;
    }
    // The time-out bounds only the waiting: bytes already there are taken
    // even when it has passed (a time-out of 0 takes what is buffered). A
    // clock set back counts as not expired.
    if (int64_t(GetTimeMilliseconds()) - start > int64_t(timeoutMs)) break;
    // While the ring is empty it is polled once per millisecond until the time-out.
    platform::SleepMs(1);
  }
  return count;
}

}  // namespace

extern "C" {

// Every transport open has one shape: the kind's open routine, then Announce with the name the
// event reports.
LYR_API LyrHandle Lyr_Port_OpenCom(const char* name, int32_t baudrate, int32_t dataBits,
                                   int32_t parity, int32_t stopBits, int32_t flowControl,
                                   int32_t autoStatus) {
  return Guarded<LyrHandle>(nullptr, [&] {
    return Announce(
        OpenComContext(name, baudrate, dataBits, parity, stopBits, flowControl, autoStatus), name);
  });
}

LYR_API LyrHandle Lyr_Port_OpenTcp(const char* localAddress, const char* host, int32_t port,
                                   int32_t timeoutMs, int32_t autoStatus) {
  return Guarded<LyrHandle>(nullptr, [&] {
    // The event reports the host, not the local address or the port number.
    return Announce(OpenTcpContext(localAddress, host, port, timeoutMs, autoStatus), host);
  });
}

LYR_API LyrHandle Lyr_Port_OpenUsb(const char* name, int32_t autoStatus) {
  return Guarded<LyrHandle>(nullptr,
                            [&] { return Announce(OpenUsbContext(name, autoStatus), name); });
}

LYR_API LyrHandle Lyr_Port_OpenLpt(const char* name) {
  return Guarded<LyrHandle>(nullptr, [&] { return Announce(OpenLptContext(name), name); });
}

LYR_API LyrHandle Lyr_Port_OpenFile(const char* path) {
  return Guarded<LyrHandle>(nullptr, [&] { return Announce(OpenFileContext(path), path); });
}

LYR_API LyrHandle Lyr_Port_OpenBtSpp(const char* address, int32_t autoStatus) {
  return Guarded<LyrHandle>(
      nullptr, [&] { return Announce(OpenBtSppContext(address, autoStatus), address); });
}

LYR_API LyrHandle Lyr_Port_OpenBtBle(const char* address, int32_t autoStatus) {
  return Guarded<LyrHandle>(
      nullptr, [&] { return Announce(OpenBtBleContext(address, autoStatus), address); });
}

LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV2(const char* address, int32_t autoStatus) {
  return OpenBtBleProto(PortKind_BtBleProtoV2, address, autoStatus);
}

LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV3(const char* address, int32_t autoStatus) {
  return OpenBtBleProto(PortKind_BtBleProtoV3, address, autoStatus);
}

LYR_API LyrHandle Lyr_Port_OpenBtBleProtoV4(const char* address, int32_t autoStatus) {
  return OpenBtBleProto(PortKind_BtBleProtoV4, address, autoStatus);
}

LYR_API LyrHandle Lyr_Port_OpenBtBleProtoVA(const char* address, int32_t autoStatus) {
  return OpenBtBleProto(PortKind_BtBleProtoVA, address, autoStatus);
}

LYR_API LyrHandle Lyr_Port_OpenMemoryBuffer(uint32_t capacity) {
  // Memory buffer and hex command generator opens skip Announce: no closed hook and no open event,
  // only the handle.
  return Guarded<LyrHandle>(nullptr, [&] { return OpenMemoryBufferContext(capacity).Handle(); });
}

LYR_API LyrHandle Lyr_Port_OpenHexCmdGenerator(uint32_t capacity) {
  return Guarded<LyrHandle>(nullptr,
                            [&] { return OpenHexCmdGeneratorContext(capacity).Handle(); });
}

// Returns 1 only for the call that took the opener's reference; every later close of the same
// handle returns 0.
LYR_API int32_t Lyr_Port_Close(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    // Only the first close gets the opener's reference; from then on the
    // handle is invalid, even while other calls on it still run.
    HandleRef port = ZukHandleRegistry::Instance().TakeOpener(handle);
    if (!port) return 0;
    // A context without a current transport still counts as closed.
    if (ZukIO* io = port->Current()) io->Close();
    return 1;
  });
}

LYR_API int32_t Lyr_Port_IsOpened(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [](ZukPortContext& c) {
    ZukIO* io = c.Current();
    return (io && io->IsOpened()) ? 1 : 0;
  });
}

// Without automatic status an open port is enough. With it, a status packet must have arrived (a
// time stamp of 0 means none yet) within the validity window, which has its own value for TCP.
// With a 3000 ms window, a status 3500 ms old gives 0.
LYR_API int32_t Lyr_Port_IsConnectionValid(LyrHandle handle) {
  return OnHandle<int32_t>(handle, 0, [](ZukPortContext& context) {
    ZukPortContext* c = &context;
    ZukIO* io = c->Current();
    if (!io || !io->IsOpened()) return 0;
    if (!c->autoStatusMode) return 1;
    uint64_t stamp;
    {
      std::lock_guard<std::mutex> lock(c->statusMutex);
      stamp = c->status.statusTimeStamp;
    }
    if (stamp == 0) return 0;
    // A clock set back makes the age negative, which stays below any positive window and counts as
    // valid.
    int64_t age = int64_t(GetTimeMilliseconds()) - int64_t(stamp);
    int64_t validity = c->config.portKind == PortKind_Tcp ? c->connectionValidityTcpMs
                                                           : c->connectionValidityMs;
    return age < validity ? 1 : 0;
  });
}

LYR_API int32_t Lyr_Port_Write(LyrHandle handle, const uint8_t* data, int32_t length,
                               int32_t timeoutMs) {
  // Arguments are checked before the handle is looked up. The time-out is passed on as unsigned,
  // so -1 becomes 4294967295.
  if (!data || length < 0) return -1;
  return OnHandle<int32_t>(handle, -1, [&](ZukPortContext& c) {
    ZukIO* io = c.Current();
    return io ? io->Write(data, length, uint32_t(timeoutMs)) : -1;
  });
}

LYR_API int32_t Lyr_Port_Read(LyrHandle handle, uint8_t* buffer, int32_t length,
                              int32_t timeoutMs) {
  return Guarded<int32_t>(
      -1, [&] { return ReadFromReceiveRing(handle, buffer, length, timeoutMs, false, 0); });
}

LYR_API int32_t Lyr_Port_ReadUntilByte(LyrHandle handle, uint8_t* buffer, int32_t length,
                                       int32_t timeoutMs, uint8_t terminator) {
  return Guarded<int32_t>(-1, [&] {
    return ReadFromReceiveRing(handle, buffer, length, timeoutMs, true, terminator);
  });
}

// The count is read under ringMutex and is only a snapshot; the ring may grow right after.
LYR_API int32_t Lyr_Port_Available(LyrHandle handle) {
  return Guarded<int32_t>(-1, [&] {
    HandleRef ref(handle);
    if (!ref) return -1;
    std::lock_guard<std::mutex> lock(ref->ringMutex);
    return int32_t(ref->ring.Count());
  });
}

// Discards everything buffered, and returns 1 even when the ring was already empty.
LYR_API int32_t Lyr_Port_SkipAvailable(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    HandleRef ref(handle);
    if (!ref) return 0;
    std::lock_guard<std::mutex> lock(ref->ringMutex);
    ref->ring.Reset();
    return 1;
  });
}

// The same time-out goes to both printer command objects whatever the port kind; a negative value
// wraps to a large unsigned one.
LYR_API int32_t Lyr_Port_SetDefaultWriteTimeout(LyrHandle handle, int32_t timeoutMs) {
  return Guarded<int32_t>(0, [&] {
    HandleRef ref(handle);
    if (!ref) return 0;
    ref->posPrinter.SetWriteTimeout(uint32_t(timeoutMs));
    ref->labelPrinter.SetWriteTimeout(uint32_t(timeoutMs));
    return 1;
  });
}

// Only serial ports accept this; any other kind returns 0 without reaching com.
LYR_API int32_t Lyr_Port_SetComBaudrate(LyrHandle handle, int32_t baudrate) {
  return Guarded<int32_t>(0, [&] {
    HandleRef ref(handle);
    if (!ref || ref->config.portKind != PortKind_Com) return 0;
    return ref->com.SetBaudrate(baudrate) ? 1 : 0;
  });
}

// -1 covers both an invalid handle and a non-serial port; otherwise the value comes from com as it
// is.
LYR_API int32_t Lyr_Port_GetComFlowControlCTSSignal(LyrHandle handle) {
  return Guarded<int32_t>(-1, [&] {
    HandleRef ref(handle);
    if (!ref || ref->config.portKind != PortKind_Com) return -1;
    return ref->com.GetFlowControlCTSSignal();
  });
}

// These memory and generator accessors give their failure value both for an invalid handle and for
// a handle of another kind. For the pointers that value is null, and for lengths it is 0.
LYR_API uint8_t* Lyr_Port_GetMemoryBufferDataPointer(LyrHandle handle) {
  return Guarded<uint8_t*>(nullptr, [&] {
    return ForKind<uint8_t*>(handle, PortKind_Memory, nullptr,
                             [](ZukPortContext& c) { return c.memory.GetDataPointer(); });
  });
}

LYR_API uint32_t Lyr_Port_GetMemoryBufferDataLength(LyrHandle handle) {
  return Guarded<uint32_t>(0, [&] {
    return ForKind<uint32_t>(handle, PortKind_Memory, 0,
                             [](ZukPortContext& c) { return c.memory.GetDataLength(); });
  });
}

LYR_API int32_t Lyr_Port_ClearMemoryBufferData(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    return ForKind<int32_t>(handle, PortKind_Memory, 0, [](ZukPortContext& c) {
      c.memory.Clear();
      return 1;
    });
  });
}

LYR_API uint8_t* Lyr_Port_GetHexCmdGeneratorDataPointer(LyrHandle handle) {
  return Guarded<uint8_t*>(nullptr, [&] {
    return ForKind<uint8_t*>(handle, PortKind_HexCmdGenerator, nullptr, [](ZukPortContext& c) {
      return c.hexCmdGenerator.GetDataPointer();
    });
  });
}

LYR_API uint32_t Lyr_Port_GetHexCmdGeneratorDataLength(LyrHandle handle) {
  return Guarded<uint32_t>(0, [&] {
    return ForKind<uint32_t>(handle, PortKind_HexCmdGenerator, 0, [](ZukPortContext& c) {
      return c.hexCmdGenerator.GetDataLength();
    });
  });
}

LYR_API int32_t Lyr_Port_ClearHexCmdGeneratorData(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    return ForKind<int32_t>(handle, PortKind_HexCmdGenerator, 0, [](ZukPortContext& c) {
      c.hexCmdGenerator.Clear();
      return 1;
    });
  });
}

// The result of WriteString is returned as it is, or -1 for an invalid handle or one of another
// kind.
LYR_API int32_t Lyr_Port_WriteHexCmdGeneratorString(LyrHandle handle, const char* text) {
  return Guarded<int32_t>(-1, [&] {
    return ForKind<int32_t>(handle, PortKind_HexCmdGenerator, -1, [&](ZukPortContext& c) {
      return c.hexCmdGenerator.WriteString(text);
    });
  });
}

// No Bluetooth LE port can be opened here, so no handle reaches these lists.
LYR_API int32_t Lyr_Port_GetBtBleProtoV2PacketSendTimesListLength(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    return ForKind<int32_t>(handle, PortKind_BtBleProtoV2, 0, [](ZukPortContext& c) {
      return c.bleProtoV2.GetPacketSendTimesListLength();
    });
  });
}

// index and which go to the list as given.
LYR_API int32_t Lyr_Port_GetBtBleProtoV2PacketSendTimesListValue(LyrHandle handle, int32_t index,
                                                                 int32_t which) {
  return Guarded<int32_t>(0, [&] {
    return ForKind<int32_t>(handle, PortKind_BtBleProtoV2, 0, [&](ZukPortContext& c) {
      return c.bleProtoV2.GetPacketSendTimesListValue(index, which);
    });
  });
}

LYR_API int32_t Lyr_Port_ClearBtBleProtoV2PacketSendTimesList(LyrHandle handle) {
  return Guarded<int32_t>(0, [&] {
    return ForKind<int32_t>(handle, PortKind_BtBleProtoV2, 0, [](ZukPortContext& c) {
      c.bleProtoV2.ClearPacketSendTimesList();
      return 1;
    });
  });
}

// The WiFiP2P and enumeration exports do nothing: connect and status return 0, and the
// enumerations leave the caller's buffer and length as they were.
LYR_API int32_t Lyr_Port_WiFiP2P_Connect(const char*, int32_t) { return 0; }
LYR_API int32_t Lyr_Port_WiFiP2P_IsConnected(void) { return 0; }
LYR_API void Lyr_Port_WiFiP2P_Disconnect(void) {}
LYR_API void Lyr_Port_EnumBtDevice(char*, uint32_t, uint32_t*) {}
LYR_API void Lyr_Port_EnumBleDevice(char*, uint32_t, uint32_t*) {}
LYR_API void Lyr_Port_EnumWiFiP2PDevice(char*, uint32_t, uint32_t*) {}

}  // extern "C"
