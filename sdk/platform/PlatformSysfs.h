#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What sysfs tells about the ports a user can choose: serial lines, parallel
// printer ports and USB printer interfaces bound to the kernel's usblp
// driver. Every function takes the sysfs and /dev roots, so that tests run
// on a fixture tree.
namespace platform {

struct SystemRoots {
  std::string sys = "/sys";
  std::string dev = "/dev";
};

// The roots the library uses; a test installs a fixture tree's roots here.
SystemRoots CurrentSystemRoots();
void SetSystemRoots(const SystemRoots& roots);

// Serial lines backed by hardware (a device link, and a UART when sysfs
// tells its type), as names the serial open accepts: ttySn as "COM<n+1>",
// any other line by its own name. In the kernel's numbering order.
std::vector<std::string> ListSerialPorts(const SystemRoots& roots);

// Parallel printer ports (/sys/class/printer/lpN) as "LPT<N+1>".
std::vector<std::string> ListParallelPorts(const SystemRoots& roots);

// One usblp printer interface and the USB device it belongs to.
struct UsbPrinterInterface {
  std::string node;        // <dev>/usb/lpN
  std::string deviceName;  // the USB device's sysfs name, such as 1-1.2
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint8_t deviceClass = 0;
  uint8_t deviceSubClass = 0;
  uint8_t deviceProtocol = 0;
  int interfaceNumber = -1;
  bool composite = false;  // the device has more than one interface
  // The strings the kernel read from the device, when it could.
  bool hasManufacturer = false, hasProduct = false, hasSerial = false;
  std::string manufacturer, product, serial;
  // The device descriptor names a manufacturer string that the kernel
  // could not read.
  bool manufacturerUnreadable = false;
};

// The present USB printer interfaces, in the kernel's lpN order.
std::vector<UsbPrinterInterface> ListUsbPrinterInterfaces(const SystemRoots& roots);

}  // namespace platform
