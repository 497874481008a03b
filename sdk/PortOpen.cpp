/*
 * Opens a printer port of one of many transport kinds and turns it into a registered handle. Each
 * public open checks the name with FitsName, creates a ZukPortContext, opens the transport member
 * chosen for that kind, records the settings in the context's config, then hands over to
 * FinishOpen, which sets the current transport, registers the context and runs PostOpenHandshake.
 * NewOpenedContext, OpenBufferContext and OpenBluetoothContext share the create-and-open steps
 * between kinds. A failure before registration destroys the context directly; after it, the
 * registry's reference is taken away instead.
 */
#include "PortOpen.h"

#include "PostOpenHandshake.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/UsbNameResolution.h"

#include <cstring>
#include <new>

namespace {

// True only for a non-null string whose terminator lies within the first kNameSize bytes, so it
// fits the config name fields together with its terminator; strnlen never reads past kNameSize
// bytes.
bool FitsName(const char* text) {
  return text && strnlen(text, ZukIOPortConfiguration::kNameSize) < ZukIOPortConfiguration::kNameSize;
}

// A new context whose transport `open` opened, or null with nothing left.
template <typename Open>
ZukPortContext* NewOpenedContext(Open open) {
  // With nothrow, an allocation failure yields null and the open reports an empty handle instead
  // of throwing through the API.
  auto* c = new (std::nothrow) ZukPortContext;
  if (!c) return nullptr;
  if (!open(*c)) {
    DestroyPortContext(c);
    return nullptr;
  }
  return c;
}

}  // namespace

// Until registry.Add succeeds no other thread can reach the context, so a failed Add destroys it
// directly; once it is registered, it may only end through its references.
HandleRef FinishOpen(ZukPortContext* c, ZukIO* transport, int32_t kind, int32_t autoStatus) {
  // Everything other threads may read once the handle exists is set first.
  c->SetCurrent(transport);
  c->config.portKind = kind;
  c->autoStatusMode = autoStatus;
  auto& registry = ZukHandleRegistry::Instance();
  HandleRef port = registry.Add(c);
  if (!port) {
    transport->Close();
    DestroyPortContext(c);
    return {};
  }
  // The handshake must run after Add: PostOpenHandshake takes a HandleRef on the context, fails
  // when it is not registered, and installs the handle as callback user data.
  if (!PostOpenHandshake(c)) {
    transport->Close();
    registry.TakeOpener(port.Handle());  // dropped at once; ours ends the context
    return {};
  }
  return port;
}

HandleRef OpenComContext(const char* name, int32_t baudrate, int32_t dataBits,
                               int32_t parity, int32_t stopBits, int32_t flowControl,
                               int32_t autoStatus) {
  if (!FitsName(name)) return {};
  auto* c = new (std::nothrow) ZukPortContext;
  if (!c) return {};
  // XON/XOFF would swallow status bytes in automatic-status mode.
  int32_t flow = (flowControl == 1 && autoStatus) ? 0 : flowControl;
  if (!c->com.OpenPort(name, baudrate, dataBits, parity, stopBits, flow)) {
    DestroyPortContext(c);
    return {};
  }
  CopyPortName(c->config.comName, name);
  c->config.baudrate = baudrate;
  c->config.dataBits = dataBits;
  c->config.parity = parity;
  c->config.stopBits = stopBits;
  c->config.flowControl = flow;
  return FinishOpen(c, &c->com, PortKind_Com, autoStatus);
}

HandleRef OpenTcpContext(const char* localAddress, const char* host, int32_t port,
                               int32_t timeoutMs, int32_t autoStatus) {
  if (!FitsName(host)) return {};
  auto* c = NewOpenedContext(
      [&](ZukPortContext& n) { return n.tcp.Open(localAddress, host, port, timeoutMs); });
  if (!c) return {};
  c->tcp.SetKeepAliveValues(1, 6000, 2000, 3);
  CopyPortName(c->config.netHost, host);
  // Only the low 16 bits are kept, so a port of 70000 is recorded as 4464.
  c->config.tcpPort = port & 0xFFFF;
  return FinishOpen(c, &c->tcp, PortKind_Tcp, autoStatus);
}

HandleRef OpenUdpContext(const char* localAddress, int32_t localPort,
                               const char* remoteHost, int32_t remotePort) {
  if (!FitsName(remoteHost)) return {};
  auto* c = NewOpenedContext([&](ZukPortContext& n) {
    return n.udp.Open(localAddress, localPort, remoteHost, remotePort);
  });
  if (!c) return {};
  // Device packets over UDP carry no checks.
  c->parser.SetChecks(false, false);
  CopyPortName(c->config.netHost, remoteHost);
  c->config.udpPort = remotePort & 0xFFFF;
  // Automatic-status mode is always off for UDP, as for LPT, file and the buffer transports, so
  // PostOpenHandshake returns right after attaching the transport and runs no proof exchange.
  return FinishOpen(c, &c->udp, PortKind_Udp, 0);
}

HandleRef OpenUsbContext(const char* name, int32_t autoStatus) {
  if (!FitsName(name)) return {};
  auto* c = new (std::nothrow) ZukPortContext;
  if (!c) return {};
  // OpenUsbByName fills the context's vendor/product and serial fields and returns the opened
  // transport, or null when nothing opened.
  ZukIO* io = OpenUsbByName(c->usb, c->usbVidPid, c->usbProductSerial, name);
  if (!io) {
    DestroyPortContext(c);
    return {};
  }
  // USB printer endpoints take whole 64-byte packets.
  c->filter.Set(64, 0);
  // The filter is installed before FinishOpen registers the handle, so it is in place before any
  // other thread can reach the port.
  io->SetFilter(&c->filter);
  CopyPortName(c->config.usbName, name);
  return FinishOpen(c, io, PortKind_Usb, autoStatus);
}

HandleRef OpenLptContext(const char* name) {
  if (!FitsName(name)) return {};
  auto* c = NewOpenedContext([&](ZukPortContext& n) { return n.lpt.Open(name); });
  if (!c) return {};
  CopyPortName(c->config.lptName, name);
  return FinishOpen(c, &c->lpt, PortKind_Lpt, 0);
}

HandleRef OpenFileContext(const char* path) {
  if (!FitsName(path)) return {};
  auto* c = NewOpenedContext([&](ZukPortContext& n) { return n.file.Open(path); });
  if (!c) return {};
  CopyPortName(c->config.filePath, path);
  return FinishOpen(c, &c->file, PortKind_File, 0);
}

namespace {

// The memory buffer and the recorder: the same open, another transport.
HandleRef OpenBufferContext(ZukMemoryIO& (*transport)(ZukPortContext&), int32_t kind,
                                  uint32_t capacity) {
  // transport selects the same member on each call, so the object opened here is the one
  // FinishOpen makes current.
  auto* c = NewOpenedContext([&](ZukPortContext& n) { return transport(n).Open(capacity); });
  if (!c) return {};
  return FinishOpen(c, &transport(*c), kind, 0);
}

// The Bluetooth opens: the transport's open by address, which fails on this
// platform, so the context goes again.
template <typename Transport, typename AfterOpen>
HandleRef OpenBluetoothContext(Transport ZukPortContext::*transport, int32_t kind,
                                     const char* address, int32_t autoStatus,
                                     AfterOpen afterOpen) {
  if (!FitsName(address)) return {};
  // A failed open destroys the context inside NewOpenedContext, so afterOpen only ever runs on an
  // opened transport.
  auto* c = NewOpenedContext([&](ZukPortContext& n) { return (n.*transport).Open(address); });
  if (!c) return {};
  afterOpen(*c);
  return FinishOpen(c, &(c->*transport), kind, autoStatus);
}

}  // namespace

HandleRef OpenMemoryBufferContext(uint32_t capacity) {
  return OpenBufferContext([](ZukPortContext& c) -> ZukMemoryIO& { return c.memory; },
                           PortKind_Memory, capacity);
}

HandleRef OpenHexCmdGeneratorContext(uint32_t capacity) {
  return OpenBufferContext(
      [](ZukPortContext& c) -> ZukMemoryIO& { return c.hexCmdGenerator; },
      PortKind_HexCmdGenerator, capacity);
}

HandleRef OpenBtSppContext(const char* address, int32_t autoStatus) {
  return OpenBluetoothContext(&ZukPortContext::btSpp, PortKind_BtSpp, address, autoStatus,
                              [&](ZukPortContext& c) {
                                CopyPortName(c.config.btSppAddress, address);
                              });
}

HandleRef OpenBtBleContext(const char* address, int32_t autoStatus) {
  return OpenBluetoothContext(&ZukPortContext::ble, PortKind_BtBle, address, autoStatus,
                              [&](ZukPortContext& c) {
                                c.ble.SetConnectionParameters(0, 120, 180000, 3);
                                CopyPortName(c.config.btBleAddress, address);
                              });
}

HandleRef OpenBtBleProtoContext(int32_t kind, const char* address, int32_t autoStatus) {
  auto recordAddress = [&](ZukPortContext& c) { CopyPortName(c.config.btBleAddress, address); };
  switch (kind) {
    case PortKind_BtBleProtoV2:
      return OpenBluetoothContext(&ZukPortContext::bleProtoV2, kind, address, autoStatus,
                                  recordAddress);
    case PortKind_BtBleProtoV3:
      return OpenBluetoothContext(&ZukPortContext::bleProtoV3, kind, address, autoStatus,
                                  recordAddress);
    case PortKind_BtBleProtoV4:
      return OpenBluetoothContext(&ZukPortContext::bleProtoV4, kind, address, autoStatus,
                                  recordAddress);
    case PortKind_BtBleProtoVA:
      return OpenBluetoothContext(&ZukPortContext::bleProtoVA, kind, address, autoStatus,
                                  recordAddress);
    // Kinds other than the four protocol versions return an empty handle without creating a
    // context.
    default: return {};
  }
}
