#pragma once
#include <cstdint>

// Debugger output and per-port log files.

class ZukIO;

// 64-bit milliseconds since 1970-01-01 00:00:00 UTC.
uint64_t GetTimeMilliseconds();

// One formatted narrow line to the debugger output (at most 1023 bytes).
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line to the debugger output behind a prefix (the whole at most 1023
// bytes); the prefix is copied, not formatted.
void DebugPrintW(const char* prefix, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Appends one text to one file under an exclusive lock on that file.
bool WriteLogLine(const char* path, const char* text);
// Time-stamp prefix, prefix text, formatted text and suffix text, cut to 1023
// bytes, appended to directory/fileName.
bool AppendLogLine(const char* directory, const char* fileName, const char* prefixText,
                   const char* suffixText, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Creates the directory and its missing parents.
bool CreateDirectoriesForPath(const char* path);
// "log-YYYYMMDD-HHMMSSmmm.txt" from the local time now.
void MakeLogFileName(char* out, unsigned size);
// A formatted line into the transport's log when it has one.
void LogPrintf(ZukIO* transport, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The library-wide debug log directory set by Lyr_Logger_SetDebugLogToDir;
// false when logging is off. Copies at most size - 1 bytes.
bool GetLibraryDebugLogDir(char* out, unsigned size);
// Sets (or, with null, disables) the library-wide debug log directory.
void SetLibraryDebugLogDir(const char* directory);
