#pragma once
#include <string>

// The library's settings file, slipforge.ini in the per-user folder. Its
// section "Port" remembers the device path that a USB port name resolved to.

// The folder `name` for the library's files (created when missing) into
// out, at most size - 1 characters. False when it cannot be had.
bool GetSettingsFolder(const char* name, char* out, unsigned size);
// Makes sure the file exists; false when it cannot be opened or created
// (a link is never followed).
bool CreateSettingsFile(const char* path);

// The settings file's path, the file created when missing. False when the
// folder or the file cannot be had; the library then goes without it.
bool SettingsFilePath(std::string* path);

// The device path stored for a USB port name. Names that could not be
// stored and read back as themselves (CR, LF or '=' in them, a leading '['
// or ';', blanks at an end) are never looked up.
bool LookupPortMapping(const std::string& file, const char* portName, std::string* devicePath);
// Stores the device path for a USB port name (such names are refused).
bool StorePortMapping(const std::string& file, const char* portName, const char* devicePath);
