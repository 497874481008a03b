// The USB device view over a fixture sysfs tree.
#include "SysfsFixture.h"
#include "TestSupport.h"
#include "platform/PlatformSysfs.h"
#include "port/ZukUsbView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::SysfsFixture;

namespace {

// Builds a single-interface printer on node lp with maker "Vantri", product "POS-80" and serial
// "SN" plus the lp number, so lp 0 gets "SN0"; the tests change fields of the copy they get back.
SysfsFixture::UsbPrinter Printer(int lp, const char* device, uint16_t vid, uint16_t pid) {
  SysfsFixture::UsbPrinter p;
  p.lp = lp;
  p.device = device;
  p.vendorId = vid;
  p.productId = pid;
  p.manufacturer = "Vantri";
  p.product = "POS-80";
  p.serial = "SN" + std::to_string(lp);
  return p;
}

// Hands the view an array of capacity zeroed records, refreshes it, then trims the vector to the
// view's count so only filled records remain; with capacity 2 and three printers, two come back.
std::vector<ZukUsbDeviceInfo> Refreshed(uint32_t capacity) {
  std::vector<ZukUsbDeviceInfo> records(capacity);
  ZukUsbView view(records.data(), capacity);
  view.Refresh();
  records.resize(view.Count());
  return records;
}

TEST(UsbView, OneRecordPerPrinterInterfaceOfADeviceThatReportsItsProduct) {
  SysfsFixture fx;
  fx.AddUsbPrinter(Printer(0, "1-1", 0x0483, 0x5720));
  // A composite device with two printer interfaces: two records, one key.
  auto composite = Printer(1, "1-2", 0x1FC9, 0x2016);
  composite.interfaces = 3;
  composite.interfaceNumber = 1;
  // These class, subclass and protocol values must reappear unchanged in the record of lp1.
  composite.deviceClass = 0xEF;
  composite.deviceSubClass = 2;
  composite.deviceProtocol = 1;
  fx.AddUsbPrinter(composite);
  // The same device "1-2" again at lp10 with interface 2, so both records share the driver key and
  // the device strings.
  composite.lp = 10;
  composite.interfaceNumber = 2;
  fx.AddUsbPrinter(composite);
  auto noProduct = Printer(3, "1-3", 0x0416, 0x5011);
  // Without a product string the device yields no record.
  noProduct.product.reset();
  fx.AddUsbPrinter(noProduct);
  auto unreadableMaker = Printer(4, "1-4", 0x0416, 0x5012);
  unreadableMaker.manufacturer.reset();
  // An unreadable manufacturer drops the record, while a missing one, as on the bare printer
  // below, leaves an empty string.
  unreadableMaker.manufacturerUnreadable = true;
  fx.AddUsbPrinter(unreadableMaker);
  auto bare = Printer(5, "1-5", 0x28E9, 0x0289);
  bare.manufacturer.reset();
  bare.serial.reset();
  bare.product = "Receipt";
  fx.AddUsbPrinter(bare);

  // Six printers were added (lp0, lp1, lp10, lp3, lp4, lp5); lp3 and lp4 drop out, leaving lp0,
  // lp1, lp5 and lp10.
  auto r = Refreshed(ZukUsbView::kDefaultCapacity);
  ASSERT_EQ(r.size(), 4u) << "no product, or an unreadable manufacturer: no record";

  EXPECT_EQ(r[0].idVendor, 0x0483);
  EXPECT_EQ(r[0].idProduct, 0x5720);
  EXPECT_STREQ(r[0].szManufacturer, "Vantri");
  EXPECT_STREQ(r[0].szProduct, "POS-80");
  EXPECT_STREQ(r[0].szSerialNumber, "SN0");
  EXPECT_STREQ(r[0].szDriverKey, "1-1");
  EXPECT_EQ(std::string(r[0].szDevicePath), fx.Dev() + "/usb/lp0");
  EXPECT_EQ(r[0].interfaceNumber, -1) << "a single-interface device has no interface part";

  // Kernel order: lp1, lp5, lp10.
  EXPECT_EQ(std::string(r[1].szDevicePath), fx.Dev() + "/usb/lp1");
  EXPECT_EQ(r[1].interfaceNumber, 1);
  EXPECT_EQ(r[1].bDeviceClass, 0xEF);
  EXPECT_EQ(r[1].bDeviceSubClass, 2);
  EXPECT_EQ(r[1].bDeviceProtocol, 1);
  EXPECT_STREQ(r[1].szDriverKey, "1-2");

  EXPECT_EQ(std::string(r[2].szDevicePath), fx.Dev() + "/usb/lp5");
  EXPECT_STREQ(r[2].szProduct, "Receipt");
  EXPECT_STREQ(r[2].szManufacturer, "");
  EXPECT_STREQ(r[2].szSerialNumber, "");

  EXPECT_EQ(std::string(r[3].szDevicePath), fx.Dev() + "/usb/lp10");
  EXPECT_EQ(r[3].interfaceNumber, 2);
  EXPECT_STREQ(r[3].szDriverKey, "1-2");
  EXPECT_STREQ(r[3].szSerialNumber, r[1].szSerialNumber) << "same device, same strings";
}

TEST(UsbView, StopsAtTheArrayCapacityAndRefreshStartsOver) {
  SysfsFixture fx;
  for (int lp = 0; lp < 3; ++lp) {
    std::string device = "1-" + std::to_string(lp + 1);
    fx.AddUsbPrinter(Printer(lp, device.c_str(), 0x0483, 0x5720));
  }
  // Capacity 2 stops the view after lp0 and lp1; lp2 is not listed.
  auto r = Refreshed(2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(std::string(r[1].szDevicePath), fx.Dev() + "/usb/lp1");

  std::vector<ZukUsbDeviceInfo> records(4);
  ZukUsbView view(records.data(), 4);
  view.Refresh();
  EXPECT_EQ(view.Count(), 3u);
  // The second refresh rebuilds from the start: lp0 and lp2 fill records 0 and 1, and record 2,
  // which held lp2 before, is emptied.
  fx.RemoveUsbPrinter(1);
  view.Refresh();
  ASSERT_EQ(view.Count(), 2u) << "an unplugged printer leaves the view";
  EXPECT_EQ(std::string(view[1].szDevicePath), fx.Dev() + "/usb/lp2");
  EXPECT_STREQ(records[2].szDevicePath, "") << "records past the count are cleared";
}

TEST(UsbView, DeviceStringsAreDataNeverFormatsAndAreCutToTheirFields) {
  SysfsFixture fx;
  auto p = Printer(0, "2-1", 0x0483, 0x5720);
  // A product made of printf conversions must come back and be logged verbatim.
  p.product = "%s%n%x%s";
  // 300 characters go in; the record keeps the first 255.
  p.manufacturer = std::string(300, 'M');
  fx.AddUsbPrinter(p);
  testsupport::DebugCapture debug;
  auto r = Refreshed(4);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_STREQ(r[0].szProduct, "%s%n%x%s");
  EXPECT_EQ(std::string(r[0].szManufacturer), std::string(255, 'M'));
  EXPECT_NE(debug.Text().find("[zukusbview]%s%n%x%s"), std::string::npos) << debug.Text();
  EXPECT_NE(debug.Text().find("szProduct %s%n%x%s\r\n"), std::string::npos);
}

TEST(UsbView, NoPrintersGiveAnEmptyView) {
  SysfsFixture fx;
  EXPECT_TRUE(Refreshed(4).empty());
  // With the sysfs root pointed at a directory that does not exist, the scan finds nothing rather
  // than failing.
  platform::SetSystemRoots({fx.Sys() + "/missing", fx.Dev()});
  EXPECT_TRUE(Refreshed(4).empty()) << "no usbmisc class at all";
}

}  // namespace
