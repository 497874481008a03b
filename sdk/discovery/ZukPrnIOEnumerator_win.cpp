#include "discovery/ZukPrnIOEnumerator_win.h"

#include "platform/PlatformSpooler.h"

int32_t ZukPrnIOEnumerator_win::Enumerate(char* buffer, uint32_t capacity, uint32_t* total) {
  std::vector<std::string> names;
  // A spooler that cannot be asked lists nothing.
  platform::SpoolerPrinterNames(&names);
  return StoreNameList(names, buffer, capacity, total);
}
