#pragma once
// Device access shared by the two stand-in printer libraries (libharnlo.so
// and libPOS_SDK.so): naming, opening and timed writes on character devices.
#include <cstddef>
#include <mutex>
#include <string>

namespace standin {

// The device path of a port name: "COMn" is <root>/ttyS(n-1), a name
// starting with '/' is a path, any other name is <root>/<name>. The root is
// /dev unless the environment variable rootVariable names another folder
// (tests point it at a folder of links to ptys). Empty when the name is not
// usable.
std::string DevicePath(const char* name, const char* rootVariable);

// Opens a serial line raw, 8 data bits, no parity, one stop bit, no flow
// control, at the given rate. -1 when the device cannot be opened, is not a
// terminal, is taken by another program or refuses the rate.
int OpenSerial(const std::string& path, int baud);

// Opens a character device for writing only (a USB printer device). -1 when
// it cannot be opened or is not a character device.
int OpenCharacterDevice(const std::string& path);

// Writes every byte unless the device takes none for timeoutMs or fails:
// the count written.
size_t WriteAll(int fd, const void* data, size_t length, int timeoutMs);

// The open devices of a library, by handle (a small number). Writes hold
// the table's lock, so that a close on another thread cannot pull a
// descriptor away (and its number be reused) in the middle of one.
class DeviceTable {
 public:
  static constexpr int kSize = 16;
  DeviceTable();
  ~DeviceTable();
  DeviceTable(const DeviceTable&) = delete;
  DeviceTable& operator=(const DeviceTable&) = delete;

  // The handle of a newly opened descriptor; -1 (and the descriptor closed)
  // when it is -1 itself or the table is full.
  int Add(int fd);
  // False when the handle is not open.
  bool Close(int handle);
  // The count written, or -1 when the handle is not open.
  long Write(int handle, const void* data, size_t length, int timeoutMs);

 private:
  std::mutex mutex_;
  int fds_[kSize];
};

}  // namespace standin
