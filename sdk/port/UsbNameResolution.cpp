/*
 * Opens a USB port by first trying the device path stored for its name, then opening the name by
 * ids and then by strings, and stores the path a name resolves to. A stored path is trusted only
 * after UsbNameDescribesDevice confirms that the printer at that path still matches the name.
 */
#include "port/UsbNameResolution.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSysfs.h"
#include "port/SettingsFile.h"
#include "port/ZukUsbBaseOnVidPidIO_win.h"
#include "port/ZukUsbIO_win.h"
#include "port/ZukUsbProductSerialNumberIO_win.h"

#include <string>
#include <vector>

bool UsbNameDescribesDevice(const char* name, const char* path) {
  if (!name || !path || !*path) return false;
  int32_t vid, pid, mi;
  if (ZukUsbBaseOnVidPidIO::ParseName(name, &vid, &pid, &mi)) {
    // For a VID/PID name the path must be a present usblp node, and its ids and interface must
    // match the name.
    for (const auto& p : platform::ListUsbPrinterInterfaces(platform::CurrentSystemRoots()))
      if (p.node == path) return UsbInterfaceHasIds(p, vid, pid, mi);
    return false;
  }
  // Any other name is treated as a product/serial name, and the path must be one that its strings
  // currently match.
  for (const std::string& candidate : ZukUsbProductSerialNumberIO_win::MatchingPaths(name))
    if (candidate == path) return true;
  return false;
}

ZukIO* OpenUsbByName(ZukUsbIO_win& byPath, ZukUsbBaseOnVidPidIO_win& byIds,
                     ZukUsbProductSerialNumberIO_win& byStrings, const char* name) {
  if (!name) return nullptr;
  std::string file;
  const bool haveFile = SettingsFilePath(&file);
  std::string mapped;
  // Falls back to the name itself when there is no settings file, no stored entry, or a stored
  // path that no longer matches.
  if (!haveFile || !LookupPortMapping(file, name, &mapped) ||
      !UsbNameDescribesDevice(name, mapped.c_str()))
    mapped = name;

  char logDir[4096];
  if (GetLibraryDebugLogDir(logDir, sizeof logDir)) {
    byPath.SetLogFile(logDir);
    byIds.SetLogFile(logDir);
    byStrings.SetLogFile(logDir);
  }

  // Success by path stores nothing, because the mapping either already exists or the name was a
  // path itself.
  if (byPath.Open(mapped.c_str())) return &byPath;
  const char* resolved = nullptr;
  ZukIO* opened = nullptr;
  if (byIds.Open(name)) {
    opened = &byIds;
    resolved = byIds.ResolvedPath();
  } else if (byStrings.Open(name)) {
    opened = &byStrings;
    resolved = byStrings.ResolvedPath();
  }
  // A name opened as itself resolved to nothing worth remembering.
  if (opened && haveFile && *resolved) StorePortMapping(file, name, resolved);
  return opened;
}
