/*
 * Turns a name into a device path by comparing it with the product and serial strings of the
 * interfaces a ZukUsbView lists, then opens that path. Exact "product\serial[,MI:nn]" matches win
 * over product-prefix matches; with neither, the name itself is opened as a path and resolvedPath_
 * stays empty.
 */
#include "port/ZukUsbProductSerialNumberIO_win.h"

#include "log/DiagnosticLog.h"
#include "port/ZukUsbView.h"

#include <cstdio>
#include <cstring>
#include <memory>

std::vector<std::string> ZukUsbProductSerialNumberIO_win::MatchingPaths(const char* name) {
  std::vector<std::string> exact, prefix;
  if (!name) return exact;
  // On the heap, as the array holds 256 records of more than 1 KB each.
  auto records = std::make_unique<ZukUsbDeviceInfo[]>(ZukUsbView::kDefaultCapacity);
  ZukUsbView view(records.get(), ZukUsbView::kDefaultCapacity);
  view.Refresh();
  const size_t nameLength = std::strlen(name);
  for (uint32_t i = 0; i < view.Count(); ++i) {
    const ZukUsbDeviceInfo& r = view[i];
    char text[260];
    int n = std::snprintf(text, sizeof text, "%s\\%s", r.szProduct, r.szSerialNumber);
    // The interface part is added only for a composite device and only when the first part fit;
    // interface 1 of product "P" with serial "S" gives "P\S,MI:01".
    if (r.interfaceNumber >= 0 && n >= 0 && size_t(n) < sizeof text)
      std::snprintf(text + n, sizeof text - size_t(n), ",MI:%02d", r.interfaceNumber);
    if (std::strcmp(text, name) == 0) exact.emplace_back(r.szDevicePath);
    // An empty product would begin every name.
    size_t productLength = std::strlen(r.szProduct);
    if (productLength > 0 && productLength <= nameLength &&
        std::strncmp(r.szProduct, name, productLength) == 0)
      prefix.emplace_back(r.szDevicePath);
  }
  return exact.empty() ? prefix : exact;
}

bool ZukUsbProductSerialNumberIO_win::Open(const char* name) {
  ClearStateFlags();
  resolvedPath_[0] = '\0';
  if (!name) return false;
  std::vector<std::string> paths = MatchingPaths(name);
  const char* path = paths.empty() ? name : paths.front().c_str();
  LogPrintf(this, "Opening... %s\r\n", name);
  bool opened = OpenDevice(path);
  LogPrintf(this, opened ? "Open success. %s\r\n" : "Open failed. %s\r\n", name);
  if (opened && !paths.empty()) std::snprintf(resolvedPath_, sizeof resolvedPath_, "%s", path);
  return opened;
}
