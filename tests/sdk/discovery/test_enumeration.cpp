// Port enumeration: the name-list layout, and the serial, parallel and USB
// lists on a fixture sysfs tree and on this machine.
#include "ScopedEnv.h"
#include "SocatPty.h"
#include "SysfsFixture.h"
#include "TestSupport.h"
#include "discovery/ZukEnumerator.h"
#include "slipforge.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using testsupport::SysfsFixture;

namespace {

// The texts of a name list, up to its empty text.
std::vector<std::string> Texts(const char* list) {
  std::vector<std::string> out;
  for (const char* p = list; *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

TEST(NameList, LayoutCountAndNeededSize) {
  using Names = std::vector<std::string>;
  struct Row {
    const char* what;
    Names names;
    uint32_t capacity;
    std::string stored;  // the buffer's start afterwards; empty: untouched
    int32_t count;
    uint32_t total;
  } rows[] = {
      {"no names", {}, 16, "", 0, 0},
      {"one name", {"COM1"}, 16, std::string("COM1\0\0", 6), 1, 6},
      {"one name, exact fit", {"COM1"}, 6, std::string("COM1\0\0", 6), 1, 6},
      {"one name, one byte short", {"COM1"}, 5, "", 0, 6},
      {"many names", {"COM1", "COM2", "COM10"}, 64,
       std::string("COM1\0COM2\0COM10\0\0", 17), 3, 19},
      // 17 bytes hold all three (one final zero); one short drops the last.
      {"many names, exact fit", {"COM1", "COM2", "COM10"}, 17,
       std::string("COM1\0COM2\0COM10\0\0", 17), 3, 19},
      {"many names, one byte short", {"COM1", "COM2", "COM10"}, 16,
       std::string("COM1\0COM2\0\0", 11), 2, 19},
      {"a long name skipped, a short one kept", {"ttyUSB12", "COM3"}, 7,
       std::string("COM3\0\0", 6), 1, 16},
      {"capacity 0", {"COM1"}, 0, "", 0, 6},
  };
  for (const Row& row : rows) {
    std::string buffer(64, '\x7f');
    uint32_t total = 12345;
    int32_t count = StoreNameList(row.names, &buffer[0], row.capacity, &total);
    EXPECT_EQ(count, row.count) << row.what;
    EXPECT_EQ(total, row.total) << row.what;
    if (row.stored.empty()) {
      EXPECT_EQ(buffer, std::string(64, '\x7f')) << row.what << ": untouched";
    } else {
      EXPECT_EQ(buffer.substr(0, row.stored.size()), row.stored) << row.what;
      size_t end = std::max<size_t>(row.capacity, row.stored.size());
      EXPECT_EQ(buffer.find_first_not_of('\x7f', end), std::string::npos)
          << row.what << ": nothing past the capacity";
    }
  }
  uint32_t total = 0;
  EXPECT_EQ(StoreNameList({"COM1", "COM2"}, nullptr, 100, &total), 0) << "a null buffer";
  EXPECT_EQ(total, 12u);
  EXPECT_EQ(StoreNameList({"COM1"}, nullptr, 0, nullptr), 0) << "no out pointer";
}

TEST(NameList, WideEntriesNeedTwoBytesPerUnitAndTwoMore) {
  char16_t buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  WideNameList list(buffer, 12);  // "AB" takes 6 bytes and needs 8; "CD" then misses by 2
  list.Add(u"AB");
  list.Add(u"CD");
  list.Add(u"E");  // needs 6 of the 8 left
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Total(), 8u + 8u + 6u);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"AB\0E\0\0", 6));
  EXPECT_EQ(buffer[6], u'#') << "nothing past the capacity";
}

class Enumeration : public ::testing::Test {
 protected:
  SysfsFixture fx;
};

// Two calls, the first asking for the size, as callers do.
std::vector<std::string> ListOf(int32_t (*enumerate)(char*, uint32_t, uint32_t*),
                                int32_t* count = nullptr) {
  uint32_t needed = 0;
  EXPECT_EQ(enumerate(nullptr, 0, &needed), 0);
  std::string buffer(needed + 1, '\0');
  int32_t n = enumerate(&buffer[0], needed, &needed);
  if (count) *count = n;
  std::vector<std::string> texts = needed ? Texts(buffer.c_str()) : std::vector<std::string>{};
  EXPECT_EQ(size_t(n), texts.size());
  return texts;
}

TEST_F(Enumeration, SerialLinesBackedByHardware) {
  fx.AddSerialLine("tty1", false);        // a virtual console
  fx.AddSerialLine("ttyS0", true, 4);     // a 16550A
  fx.AddSerialLine("ttyS1", true, 0);     // no UART found
  fx.AddSerialLine("ttyS10", true, 4);
  fx.AddSerialLine("ttyS2", true, 4);
  fx.AddSerialLine("ttyUSB0", true);
  fx.AddSerialLine("ttyACM0", true);
  // In the kernel's order: by name, then by number.
  EXPECT_EQ(ListOf(&Lyr_Port_EnumCom),
            (std::vector<std::string>{"ttyACM0", "COM1", "COM3", "COM11", "ttyUSB0"}));
  uint32_t needed = 0;
  EXPECT_EQ(Lyr_Port_EnumCom(nullptr, 500, &needed), 0) << "a null buffer with a capacity";
  EXPECT_EQ(needed, 6u + 6 + 7 + 9 + 9);
}

TEST_F(Enumeration, ParallelPorts) {
  EXPECT_TRUE(ListOf(&Lyr_Port_EnumLpt).empty());
  fx.AddParallelPort(0);
  fx.AddParallelPort(2);
  EXPECT_EQ(ListOf(&Lyr_Port_EnumLpt), (std::vector<std::string>{"LPT1", "LPT3"}));
}

TEST_F(Enumeration, UsbListsIdsFirstThenPathsAndAddsBothCounts) {
  SysfsFixture::UsbPrinter p;
  p.vendorId = 0x0483;
  p.productId = 0x5720;
  p.product = "POS-80";
  fx.AddUsbPrinter(p);
  int32_t count = 0;
  EXPECT_EQ(ListOf(&Lyr_Port_EnumUsb, &count),
            (std::vector<std::string>{"VID:0x0483,PID:0x5720", fx.Dev() + "/usb/lp0"}));
  EXPECT_EQ(count, 2);

  // A composite device's printer interfaces carry their interface number.
  p.lp = 1;
  p.device = "1-2";
  p.vendorId = 0x1FC9;
  p.productId = 0x2016;
  p.interfaces = 2;
  p.interfaceNumber = 1;
  fx.AddUsbPrinter(p);
  const std::string lp0 = fx.Dev() + "/usb/lp0", lp1 = fx.Dev() + "/usb/lp1";
  EXPECT_EQ(ListOf(&Lyr_Port_EnumUsb),
            (std::vector<std::string>{"VID:0x0483,PID:0x5720", "VID:0x1FC9,PID:0x2016,MI:01", lp0,
                                      lp1}));

  // A buffer one byte short of the whole list drops the last path only;
  // the count is what was stored, the size what all would need.
  const uint32_t all = 22 + 28 + uint32_t(lp0.size() + 1 + lp1.size() + 1) + 1;
  std::string buffer(all, '\x7f');
  uint32_t needed = 0;
  EXPECT_EQ(Lyr_Port_EnumUsb(&buffer[0], all - 1, &needed), 3);
  EXPECT_EQ(needed, all + 3);
  EXPECT_EQ(Texts(buffer.c_str()),
            (std::vector<std::string>{"VID:0x0483,PID:0x5720", "VID:0x1FC9,PID:0x2016,MI:01",
                                      lp0}));
  EXPECT_EQ(Lyr_Port_EnumUsb(nullptr, 4096, &needed), 0) << "a null buffer";
  EXPECT_EQ(needed, all + 3);
}

TEST_F(Enumeration, EveryListedUsbNameOpens) {
  testsupport::SocatPty ptys[3];
  testsupport::TempDir runtime;
  testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ptys[i].ok());
    SysfsFixture::UsbPrinter p;
    p.lp = i;
    p.device = i == 0 ? "1-1" : "1-2";
    p.vendorId = i == 0 ? 0x0483 : 0x1FC9;
    p.productId = i == 0 ? 0x5720 : 0x2016;
    p.interfaces = i == 0 ? 1 : 3;
    p.interfaceNumber = i;
    p.product = "P";
    p.node = ptys[i].PortPath();
    fx.AddUsbPrinter(p);
  }
  std::vector<std::string> names = ListOf(&Lyr_Port_EnumUsb);
  ASSERT_EQ(names.size(), 6u);
  for (const std::string& name : names) {
    LyrHandle h = Lyr_Port_OpenUsb(name.c_str(), 0);
    EXPECT_NE(h, nullptr) << name;
    if (h) Lyr_Port_Close(h);
  }
}

// On this machine: the serial lines /sys/class/tty shows with a device
// behind them and a UART found.
TEST(EnumerationHere, SerialListMatchesSysClassTty) {
  std::string script =
      "for d in /sys/class/tty/*; do [ -e \"$d/device\" ] || continue;"
      " [ \"$(cat \"$d/type\" 2>/dev/null)\" = 0 ] && continue; n=${d##*/};"
      " case $n in ttyS[0-9]*) echo COM$(( ${n#ttyS} + 1 ));; *) echo $n;; esac; done";
  std::istringstream lines(testsupport::RunCommand("sh -c '" + script + "'"));
  std::vector<std::string> expected;
  for (std::string line; std::getline(lines, line);) expected.push_back(line);
  std::vector<std::string> listed = ListOf(&Lyr_Port_EnumCom);
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
}

}  // namespace
