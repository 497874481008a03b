/*
 * Splits a "product/serial[,MI:n]" name and passes the parts to the three-value open, which here
 * only clears the state flags and returns IsOpened().
 */
#include "port/ZukUsbProductSerialNumberIO.h"

#include <cstdlib>
#include <cstring>
#include <string>

bool ZukUsbProductSerialNumberIO::Open(const char* name) {
  ClearStateFlags();
  if (!name) return false;
  const char* slash = std::strchr(name, '/');
  std::string product = slash ? std::string(name, slash) : std::string(name);
  std::string serial = slash ? std::string(slash + 1) : std::string();
  int32_t mi = 0;
  size_t part = serial.find(",MI:");
  if (part != std::string::npos) {
    // strtol reads the digits after ",MI:" and the serial is cut before them: "P/SN1,MI:02" gives
    // serial "SN1" and mi 2.
    mi = int32_t(std::strtol(serial.c_str() + part + 4, nullptr, 10));
    serial.resize(part);
  }
  return Open(product.c_str(), serial.c_str(), mi);
}

bool ZukUsbProductSerialNumberIO::Open(const char*, const char*, int32_t) {
  ClearStateFlags();
  return IsOpened();
}
