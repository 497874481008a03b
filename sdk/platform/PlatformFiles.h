#pragma once
#include <cstddef>

namespace platform {

// Creates the directory and every missing parent (like mkdir -p), with the
// default permissions. True when the directory exists afterwards.
bool MakeDirectories(const char* path);

bool IsDirectory(const char* path);

// Appends the bytes to the file, creating it when missing, while holding an
// exclusive lock on it, so that appends of any thread or process never
// interleave. True when every byte was written.
bool AppendToFileLocked(const char* path, const void* data, size_t length);

}  // namespace platform
