#include "PortNameLists.h"

#include <QString>

QStringList NamesFromList(const char* buffer, size_t size) {
  QStringList names;
  size_t i = 0;
  while (i < size && buffer[i] != '\0') {
    size_t end = i;
    while (end < size && buffer[end] != '\0') ++end;
    names << QString::fromUtf8(buffer + i, int(end - i));
    i = end + 1;
  }
  return names;
}

QStringList NamesFromWideList(const char16_t* buffer, size_t units) {
  QStringList names;
  size_t i = 0;
  while (i < units && buffer[i] != 0) {
    size_t end = i;
    while (end < units && buffer[end] != 0) ++end;
    names << QString::fromUtf16(buffer + i, int(end - i));
    i = end + 1;
  }
  return names;
}

PortNameSources PortNameSources::Library() {
  auto none = [] { return QStringList(); };
  return {none, none, none, none};
}
