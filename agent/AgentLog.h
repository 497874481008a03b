#pragma once
// log.txt: one file for the whole agent, each line written and flushed at
// once, from any thread.
#include <cstdio>
#include <string>

namespace agentlog {

// Creates or truncates the file, readable and writable by its user only.
// Something else in its place (a symbolic or hard link, a folder, a device,
// another user's file) is left untouched and the log stays closed; *whyNot
// then says why in a few plain words.
bool Open(const char* path, std::string* whyNot = nullptr);
// The same checks for another file of the agent's: opened for writing from
// its start (truncate) or at its end, or null with *whyNot saying why.
FILE* OpenOwnFile(const char* path, bool truncate, std::string* whyNot = nullptr);
void Close();
bool IsOpen();

// One formatted line (the format carries its own line end); skipped when
// the file is not open.
void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace agentlog

// "<text> Error code: <errno> <system message>" for the calling thread's last
// socket error.
void LogSocketError(const char* text);
