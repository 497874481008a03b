#pragma once
#include <cstdint>

// One printer interface of a connected USB device that reports a product
// string. Texts are zero-terminated and cut to their fields.
struct ZukUsbDeviceInfo {
  uint8_t bDeviceClass;
  uint8_t bDeviceSubClass;
  uint8_t bDeviceProtocol;
  uint16_t idVendor;
  uint16_t idProduct;
  char szManufacturer[256];
  char szProduct[256];
  char szSerialNumber[256];
  // The USB device's sysfs name (1-1.2): one key per device, shared by its
  // interfaces.
  char szDriverKey[256];
  // The interface's device node, /dev/usb/lpN.
  char szDevicePath[260];
  // The interface number when the device is composite, -1 otherwise (the
  // interfaces of a composite device are told apart by it).
  int32_t interfaceNumber;
};

// The USB printer interfaces present, from sysfs. The caller owns the
// record array; Refresh refills its first Count() records.
class ZukUsbView {
 public:
  static constexpr uint32_t kDefaultCapacity = 256;

  ZukUsbView(ZukUsbDeviceInfo* records, uint32_t capacity)
      : records_(records), capacity_(records ? capacity : 0) {}

  // Clears the records and walks the devices again. What it finds goes to
  // the debugger output.
  void Refresh();

  uint32_t Count() const { return count_; }
  const ZukUsbDeviceInfo& operator[](uint32_t i) const { return records_[i]; }

 private:
  ZukUsbDeviceInfo* records_;
  uint32_t capacity_;
  uint32_t count_ = 0;
};
