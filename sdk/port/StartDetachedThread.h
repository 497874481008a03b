#pragma once

// Every thread of the library starts here. False when the system could not
// start it; the caller then fails its operation instead of waiting for it.
bool StartDetachedThread(void (*function)(void*), void* argument);
