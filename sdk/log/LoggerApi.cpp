/*
 * Exports the C entry points: a fixed version text and a log-directory setter forwarded to
 * SetLibraryDebugLogDir; the two flag setters do nothing.
 */
#include "slipforge.h"

#include "log/DiagnosticLog.h"

extern "C" {

LYR_API const char* Lyr_Library_Version(void) { return "1.0.8.20221107"; }

LYR_API void Lyr_Logger_SetDebugLogToDir(const char* directory) {
  SetLibraryDebugLogDir(directory);
}

LYR_API void Lyr_Logger_SetDebugEnabled(int32_t) {}

LYR_API void Lyr_Logger_SetLogToFile(int32_t) {}

}  // extern "C"
