// Every entry point, as a weak definition that reports it is not carried
// out here; the entry points this library carries out replace theirs with
// strong definitions of their own. (PosSdk.h is not included: its
// declarations would clash with these parameterless definitions.)
#include "PosSdkEntryPoints.h"

#include <cstdint>

#define POS_UNSUPPORTED(name) \
  extern "C" __attribute__((weak, visibility("default"))) int32_t name() { \
    return -4; /* POS_ERROR_UNSUPPORTED */ \
  }
#define POS_LOOKED_UP_AGAIN(name)
POS_SDK_ENTRY_POINTS(POS_UNSUPPORTED, POS_LOOKED_UP_AGAIN)
