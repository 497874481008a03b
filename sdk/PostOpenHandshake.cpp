#include "PostOpenHandshake.h"

#include "PortEvents.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

bool PostOpenHandshake(ZukPortContext* context) {
  HandleRef ref(context);
  if (!ref) return false;
  ZukIO* io = context->Current();
  if (!io) return false;
  io->SetReceivedCallback(&OnPortDataReceived, context->Handle());
  io->SetWrittenCallback(&OnPortDataWritten, context->Handle());
  context->posPrinter.SetIO(io);
  context->labelPrinter.SetIO(io);
  context->settingPackage.SetIO(io);
  context->posPrinter.SetWriteTimeout(3600000);
  context->labelPrinter.SetWriteTimeout(3600000);
  if (!context->autoStatusMode) return true;
  // Automatic-status mode needs the device authentication exchange, which
  // this build does not carry yet: such an open fails.
  return false;
}
