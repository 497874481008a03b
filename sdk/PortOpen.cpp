#include "PortOpen.h"

#include "PostOpenHandshake.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <cstring>
#include <new>

namespace {

bool FitsName(const char* text) {
  return text && strnlen(text, ZukIOPortConfiguration::kNameSize) < ZukIOPortConfiguration::kNameSize;
}

}  // namespace

ZukPortContext* FinishOpen(ZukPortContext* c, ZukIO* transport, int32_t kind, int32_t autoStatus) {
  c->SetCurrent(transport);
  c->config.portKind = kind;
  auto& registry = ZukHandleRegistry::Instance();
  if (!registry.Add(c)) {
    transport->Close();
    DestroyPortContext(c);
    return nullptr;
  }
  c->autoStatusMode = autoStatus;
  if (!PostOpenHandshake(c)) {
    transport->Close();
    registry.ReleaseOpener(c);
    return nullptr;
  }
  return c;
}

ZukPortContext* OpenComContext(const char* name, int32_t baudrate, int32_t dataBits,
                               int32_t parity, int32_t stopBits, int32_t flowControl,
                               int32_t autoStatus) {
  if (!FitsName(name)) return nullptr;
  auto* c = new (std::nothrow) ZukPortContext;
  if (!c) return nullptr;
  // XON/XOFF would swallow status bytes in automatic-status mode.
  int32_t flow = (flowControl == 1 && autoStatus) ? 0 : flowControl;
  if (!c->com.OpenPort(name, baudrate, dataBits, parity, stopBits, flow)) {
    DestroyPortContext(c);
    return nullptr;
  }
  CopyPortName(c->config.comName, name);
  c->config.baudrate = baudrate;
  c->config.dataBits = dataBits;
  c->config.parity = parity;
  c->config.stopBits = stopBits;
  c->config.flowControl = flow;
  return FinishOpen(c, &c->com, PortKind_Com, autoStatus);
}

// Transports that this build does not carry yet open nothing.
ZukPortContext* OpenTcpContext(const char*, const char*, int32_t, int32_t, int32_t) {
  return nullptr;
}
ZukPortContext* OpenUdpContext(const char*, int32_t, const char*, int32_t) { return nullptr; }
ZukPortContext* OpenUsbContext(const char*, int32_t) { return nullptr; }
ZukPortContext* OpenLptContext(const char*) { return nullptr; }
ZukPortContext* OpenFileContext(const char*) { return nullptr; }
ZukPortContext* OpenMemoryBufferContext(uint32_t) { return nullptr; }
ZukPortContext* OpenHexCmdGeneratorContext(uint32_t) { return nullptr; }
ZukPortContext* OpenBtSppContext(const char*, int32_t) { return nullptr; }
ZukPortContext* OpenBtBleContext(const char*, int32_t) { return nullptr; }
ZukPortContext* OpenBtBleProtoContext(int32_t, const char*, int32_t) { return nullptr; }
