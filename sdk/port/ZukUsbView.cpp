/*
 * Fills a caller-owned array of ZukUsbDeviceInfo from the printer interfaces
 * platform::ListUsbPrinterInterfaces reports, echoing each one's ids and strings to the debug
 * output. Refresh zeroes the whole array, skips interfaces with an unreadable manufacturer or no
 * product string, stores the rest in listing order until the array is full, then prints every
 * stored record.
 */
#include "port/ZukUsbView.h"

#include "log/DiagnosticLog.h"
#include "platform/PlatformSysfs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPrefix = "[zukusbview]";

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  // snprintf cuts at N - 1 characters and always terminates: a 300-character product keeps its
  // first 255.
  std::snprintf(field, N, "%s", text.c_str());
}

void PrintRecord(const ZukUsbDeviceInfo& r) {
  DebugPrintf("bDeviceClass %d\r\n", r.bDeviceClass);
  DebugPrintf("bDeviceSubClass %d\r\n", r.bDeviceSubClass);
  DebugPrintf("bDeviceProtocol %d\r\n", r.bDeviceProtocol);
  DebugPrintf("idVendor %d\r\n", r.idVendor);
  DebugPrintf("idProduct %d\r\n", r.idProduct);
  DebugPrintf("szManufacturer %s\r\n", r.szManufacturer);
  DebugPrintf("szProduct %s\r\n", r.szProduct);
  DebugPrintf("szSerialNumber %s\r\n", r.szSerialNumber);
  DebugPrintf("szDriverKey %s\r\n", r.szDriverKey);
  DebugPrintf("szDevicePath %s\r\n", r.szDevicePath);
  DebugPrintf("\r\n");
}

}  // namespace

void ZukUsbView::Refresh() {
  count_ = 0;
  // With a null array the constructor set capacity_ to 0, so the clear is skipped and nothing is
  // stored; otherwise every unfilled byte, past count_ too, reads as zero.
  if (records_) std::memset(records_, 0, sizeof(ZukUsbDeviceInfo) * capacity_);
  for (const platform::UsbPrinterInterface& p :
       platform::ListUsbPrinterInterfaces(platform::CurrentSystemRoots())) {
    DebugPrintW(kPrefix, "%s %04x:%04x", p.deviceName.c_str(), p.vendorId, p.productId);
    if (p.hasManufacturer) DebugPrintW(kPrefix, "%s", p.manufacturer.c_str());
    // A manufacturer string that could not be read ends the device's
    // strings, so it gives no record.
    if (p.manufacturerUnreadable || !p.hasProduct) continue;
    DebugPrintW(kPrefix, "%s", p.product.c_str());
    if (p.hasSerial) DebugPrintW(kPrefix, "%s", p.serial.c_str());
    DebugPrintW(kPrefix, "%s", p.node.c_str());
    // Once the array is full, further devices are still logged but no longer stored.
    if (count_ >= capacity_) continue;

    ZukUsbDeviceInfo& r = records_[count_++];
    r.bDeviceClass = p.deviceClass;
    r.bDeviceSubClass = p.deviceSubClass;
    r.bDeviceProtocol = p.deviceProtocol;
    r.idVendor = p.vendorId;
    r.idProduct = p.productId;
    CopyText(r.szManufacturer, p.manufacturer);
    CopyText(r.szProduct, p.product);
    CopyText(r.szSerialNumber, p.serial);
    CopyText(r.szDriverKey, p.deviceName);
    CopyText(r.szDevicePath, p.node);
    r.interfaceNumber = p.composite ? p.interfaceNumber : -1;
  }
  for (uint32_t i = 0; i < count_; ++i) PrintRecord(records_[i]);
}
