#pragma once
#include "TestSupport.h"

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// A small sysfs and /dev tree laid out as the kernel does for usblp
// printers, serial lines and parallel ports. While alive it is the
// library's sysfs and /dev roots.
class SysfsFixture {
 public:
  struct UsbPrinter {
    int lp = 0;                  // class/usbmisc/lpN and dev/usb/lpN
    std::string device = "1-1";  // the USB device's sysfs name
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = 0;
    int interfaces = 1;  // bNumInterfaces of the device
    uint8_t deviceClass = 0, deviceSubClass = 0, deviceProtocol = 0;
    std::optional<std::string> manufacturer, product, serial;
    // The device descriptor names a manufacturer string that sysfs lacks.
    bool manufacturerUnreadable = false;
    // What dev/usb/lpN links to (a pty standing in for the printer); none
    // when empty.
    std::string node;
  };

  SysfsFixture();
  ~SysfsFixture();
  SysfsFixture(const SysfsFixture&) = delete;
  SysfsFixture& operator=(const SysfsFixture&) = delete;

  const std::string& Sys() const { return sys_; }
  const std::string& Dev() const { return dev_; }

  void AddUsbPrinter(const UsbPrinter& printer);
  // The interface and its node go, as when the printer is unplugged.
  void RemoveUsbPrinter(int lp);
  // /sys/class/tty/<name>, with a device link when hasDevice and a type
  // attribute when type >= 0.
  void AddSerialLine(const std::string& name, bool hasDevice, int type = -1);
  // /sys/class/printer/lpN and dev/lpN linked to node when given.
  void AddParallelPort(int n, const std::string& node = "");

 private:
  TempDir dir_;
  std::string sys_, dev_;
};

}  // namespace testsupport
