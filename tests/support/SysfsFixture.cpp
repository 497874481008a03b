/*
 * Builds a fake sysfs tree and device directory under a temporary directory and hands both to
 * SetSystemRoots for the fixture's lifetime, clearing the roots again on destruction. A USB
 * printer becomes a device directory with attribute files, a binary descriptor and an interface
 * subdirectory, reached from class/usbmisc/lpN through a "device" symlink; serial lines go under
 * class/tty and parallel ports under class/printer. Device nodes are symlinks under the device
 * root pointing at paths the test chooses.
 */
#include "SysfsFixture.h"

#include "platform/PlatformSysfs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace testsupport {

namespace {

void MakeDir(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void Link(const std::string& target, const std::string& path) {
  ::unlink(path.c_str());
  // An earlier link at path is removed first, so adding the same entry twice replaces it; a failed
  // symlink is only printed.
  if (::symlink(target.c_str(), path.c_str()) != 0) std::perror("symlink");
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  // %0*x zero-pads lower-case hex to the given width: 0x4b8 with 4 digits gives "04b8".
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

}  // namespace

SysfsFixture::SysfsFixture() : sys_(dir_ / "sys"), dev_(dir_ / "dev") {
  MakeDir(sys_ + "/class/usbmisc");
  MakeDir(sys_ + "/class/tty");
  MakeDir(sys_ + "/class/printer");
  MakeDir(dev_ + "/usb");
  platform::SetSystemRoots({sys_, dev_});
}

SysfsFixture::~SysfsFixture() { platform::SetSystemRoots({}); }

void SysfsFixture::AddUsbPrinter(const UsbPrinter& p) {
  const std::string deviceDir = sys_ + "/devices/usb1/" + p.device;
  const std::string interfaceDir =
      deviceDir + "/" + p.device + ":1." + std::to_string(p.interfaceNumber);
  const std::string lp = "lp" + std::to_string(p.lp);
  MakeDir(interfaceDir);

  WriteText(deviceDir + "/idVendor", Hex(p.vendorId, 4) + "\n");
  WriteText(deviceDir + "/idProduct", Hex(p.productId, 4) + "\n");
  WriteText(deviceDir + "/bDeviceClass", Hex(p.deviceClass, 2) + "\n");
  WriteText(deviceDir + "/bDeviceSubClass", Hex(p.deviceSubClass, 2) + "\n");
  WriteText(deviceDir + "/bDeviceProtocol", Hex(p.deviceProtocol, 2) + "\n");
  char numInterfaces[8];
  // %2d pads to two columns, so one interface is written as " 1".
  std::snprintf(numInterfaces, sizeof numInterfaces, "%2d\n", p.interfaces);
  WriteText(deviceDir + "/bNumInterfaces", numInterfaces);
  if (p.manufacturer) WriteText(deviceDir + "/manufacturer", *p.manufacturer + "\n");
  if (p.product) WriteText(deviceDir + "/product", *p.product + "\n");
  if (p.serial) WriteText(deviceDir + "/serial", *p.serial + "\n");
  // The device descriptor: its string indices at offsets 14 to 16.
  std::string descriptor(18, '\0');
  // Byte 0 is the descriptor's length, 18, and byte 1 the USB device descriptor type, 1.
  descriptor[0] = 18;
  descriptor[1] = 1;
  // Index 1 is set for an unreadable manufacturer too, so the descriptor names a manufacturer
  // string for which no manufacturer file was written.
  descriptor[14] = (p.manufacturer || p.manufacturerUnreadable) ? 1 : 0;
  descriptor[15] = p.product ? 2 : 0;
  descriptor[16] = p.serial ? 3 : 0;
  WriteText(deviceDir + "/descriptors", descriptor);
  WriteText(interfaceDir + "/bInterfaceNumber", Hex(unsigned(p.interfaceNumber), 2) + "\n");
  WriteText(interfaceDir + "/bInterfaceClass", "07\n");

  // The class entry, as in sysfs, leads to the interface through "device".
  MakeDir(sys_ + "/class/usbmisc/" + lp);
  Link(interfaceDir, sys_ + "/class/usbmisc/" + lp + "/device");
  // An empty node leaves the printer without a link under dev/usb.
  if (!p.node.empty()) Link(p.node, dev_ + "/usb/" + lp);
}

void SysfsFixture::RemoveUsbPrinter(int lp) {
  const std::string name = "lp" + std::to_string(lp);
  std::error_code ignored;
  // Only the class entry and the node link go; the device directory under devices/usb1 stays.
  std::filesystem::remove_all(sys_ + "/class/usbmisc/" + name, ignored);
  std::filesystem::remove(dev_ + "/usb/" + name, ignored);
}

void SysfsFixture::AddSerialLine(const std::string& name, bool hasDevice, int type) {
  const std::string dir = sys_ + "/class/tty/" + name;
  MakeDir(dir);
  // Without hasDevice the tty entry gets no "device" link, and a negative type writes no type
  // file.
  if (hasDevice) {
    MakeDir(sys_ + "/devices/serial/" + name);
    Link(sys_ + "/devices/serial/" + name, dir + "/device");
  }
  if (type >= 0) WriteText(dir + "/type", std::to_string(type) + "\n");
}

void SysfsFixture::AddParallelPort(int n, const std::string& node) {
  MakeDir(sys_ + "/class/printer/lp" + std::to_string(n));
  if (!node.empty()) Link(node, dev_ + "/lp" + std::to_string(n));
}

}  // namespace testsupport
