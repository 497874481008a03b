// The receive dispatcher on outside bytes: automatic status packets mixed
// with data and device packets, cut into chunks where the input says.
#include "PortEvents.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZukPortContext* context = [] {
    auto* c = new ZukPortContext;
    ZukHandleRegistry::Instance().Add(c);  // the opener's reference stays
    return c;
  }();
  if (size == 0) return 0;
  // The first byte picks the chunk size, the second whether checks are on.
  size_t chunk = size_t(data[0] % 64) + 1;
  context->parser.SetChecks(size > 1 && (data[1] & 1), size > 1 && (data[1] & 2));
  for (size_t at = 1; at < size; at += chunk) {
    size_t n = size - at < chunk ? size - at : chunk;
    OnPortDataReceived(data + at, int(n), context->Handle());
  }
  {
    std::lock_guard<std::mutex> lock(context->ringMutex);
    if (context->ring.Count() > ZukPortContext::kReceiveRingCapacity - 1) std::abort();
    context->ring.Reset();
  }
  std::lock_guard<std::mutex> lock(context->protoMutex);
  for (auto& r : context->responses)
    if (r.length < 0 || (r.length > 0 && !r.data)) std::abort();
  context->responses.clear();
  if (context->deviceInfo[255] != 0) std::abort();
  return 0;
}
