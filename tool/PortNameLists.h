#pragma once
// The port names the port form lists, read from the library's name lists:
// zero-terminated texts one after another, ended by an empty text.
#include <QStringList>

#include <cstddef>
#include <functional>

// Byte names (UTF-8) from a list of `size` bytes.
QStringList NamesFromList(const char* buffer, size_t size);
// UTF-16 names from a list of `units` 16-bit units.
QStringList NamesFromWideList(const char16_t* buffer, size_t units);

// Where each of the port form's lists comes from.
struct PortNameSources {
  std::function<QStringList()> driver;
  std::function<QStringList()> com;
  std::function<QStringList()> usb;
  std::function<QStringList()> lpt;

  // The library's enumerations (spooler printers from CUPS).
  static PortNameSources Library();
};
