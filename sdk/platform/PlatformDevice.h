#pragma once
#include <cstddef>
#include <string>

// Character devices that the USB printer and parallel transports open.
namespace platform {

// Opens a character device for reading and writing: non-blocking,
// close-on-exec, never as a controlling terminal, and locked exclusively so
// that no other port of any process shares it. Anything that is not a
// character device is refused before it is opened (errno ENODEV); a
// device another port holds gives EBUSY. -1 on failure.
int CharDeviceOpen(const char* path);

// The device path of a parallel port name: "LPTn" is <dev>/lp(n-1), a name
// starting with '/' is a path, any other name is <dev>/<name>. False when
// the name is empty or the result does not fit `size` bytes.
bool ParallelDevicePath(const char* name, const std::string& devRoot, char* out, size_t size);

}  // namespace platform
