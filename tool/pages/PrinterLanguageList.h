#pragma once
// The code pages the printer knows, in the order the basic page lists them,
// each with the code that selects it.
#include <array>

struct PrinterLanguage {
  const char* name;  // UTF-8
  int code;
};

extern const std::array<PrinterLanguage, 50> printerLanguageList;
