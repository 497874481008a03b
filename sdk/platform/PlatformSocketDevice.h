#pragma once
#include "platform/PlatformDescriptor.h"

// A socket tied to one network interface. Kept apart from PlatformSocket
// because it exists for a Linux difference: a socket bound to one local
// address never receives broadcasts, where Windows delivers that
// interface's broadcasts to it. Endpoints that must hear broadcast answers
// bind to every address and tie themselves to the interface instead.
namespace platform {

// True for a dotted text naming one address (not null, empty or 0.0.0.0).
bool NamesOneLocalAddress(const char* address);

// Ties the socket to the interface that holds the dotted address: it then
// sends and receives only there. False (EADDRNOTAVAIL in *error) when no
// interface holds it.
bool SocketBindToInterfaceOf(Descriptor& socket, const char* address, int* error);

}  // namespace platform
