/*
 * A null function is refused before the platform layer is asked to start a thread.
 */
#include "port/StartDetachedThread.h"

#include "platform/PlatformThread.h"

bool StartDetachedThread(void (*function)(void*), void* argument) {
  return function && platform::StartThread(function, argument);
}
