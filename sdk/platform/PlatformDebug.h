#pragma once

namespace platform {

// The library's one debugger-output sink. Lines go to stderr when the
// environment variable SLIPFORGE_DEBUG is set; a test can install its own sink.
void DebugOutput(const char* text);

using DebugSink = void (*)(const char* text, void* user);
void SetDebugSink(DebugSink sink, void* user);

}  // namespace platform
