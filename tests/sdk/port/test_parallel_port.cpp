// The parallel port transport, on a fixture /dev whose lpN is a socat pty.
#include "EventRecorder.h"
#include "SocatPty.h"
#include "SysfsFixture.h"
#include "TestSupport.h"
#include "platform/PlatformDevice.h"
#include "port/ZukLptIO_win.h"
#include "slipforge.h"

#include <fstream>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::SocatPty;
using testsupport::SysfsFixture;

namespace {

// LPTn, in any case, maps to lp(n-1) under the given root, so LPT1 becomes /fx/lp0. Absolute paths
// pass through unchanged, and parportN is placed under the root. LPT0, trailing text and an empty
// name are refused.
TEST(ParallelDevicePath, MapsPortNames) {
  struct Row {
    const char* name;
    const char* path;  // null: refused
  } rows[] = {
      {"LPT1", "/fx/lp0"},         {"lpt3", "/fx/lp2"},   {"/dev/usb/lp0", "/dev/usb/lp0"},
      {"parport0", "/fx/parport0"}, {"LPT0", nullptr},     {"LPT1x", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    char out[300];
    bool ok = platform::ParallelDevicePath(row.name, "/fx", out, sizeof out);
    ASSERT_EQ(ok, row.path != nullptr) << row.name;
    if (ok) {
      EXPECT_STREQ(out, row.path) << row.name;
    }
  }
}

class ParallelPort : public ::testing::Test {
 protected:
  // Registers the pty as parallel port 0 in the fixture, so that LPT1 resolves to it.
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    fx.AddParallelPort(0, pty.PortPath());
  }
  SocatPty pty;
  SysfsFixture fx;
};

// No read thread is started, and a read gives -1. Only a character device is accepted, and LPT2
// has no device in the fixture.
TEST_F(ParallelPort, OpensWriteOnlyWithoutAReader) {
  ZukLptIO_win lpt;
  ASSERT_TRUE(lpt.Open("LPT1"));
  EXPECT_TRUE(lpt.IsInputClosed());
  EXPECT_TRUE(lpt.IsReadCanceled());
  EXPECT_FALSE(lpt.IsReadThreadRunning());
  Bytes job = {0x1B, 0x40, 'h', 'i', 0x0A};
  EXPECT_EQ(lpt.Write(job.data(), int(job.size()), 3000), int(job.size()));
  EXPECT_EQ(pty.ReadFar(job.size()), job);
  uint8_t b;
  EXPECT_EQ(lpt.Read(&b, 1, 100), -1);
  lpt.Close();
  EXPECT_FALSE(lpt.IsOpened());

  testsupport::TempDir dir;
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(lpt.Open((dir / "file").c_str())) << "only a character device";
  EXPECT_FALSE(lpt.Open("LPT2"));
}

TEST_F(ParallelPort, TheExportedOpenReturnsAHandleOfKindParallel) {
  testsupport::EventRecorder events;
  LyrHandle h = Lyr_Port_OpenLpt("LPT1");
  ASSERT_NE(h, nullptr);
  const uint8_t data[3] = {'a', 'b', 'c'};
  EXPECT_EQ(Lyr_Port_Write(h, data, 3, 3000), 3);
  // Exactly three bytes reach the far end, with no padding added.
  EXPECT_EQ(pty.ReadFar(3), Bytes({'a', 'b', 'c'})) << "no padding on a parallel port";
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_EQ(Lyr_Port_OpenLpt("LPT7"), nullptr);
  // LPT7 has no device, so its open fails with an event naming it. The single opened event comes
  // from the LPT1 open.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return events.OfKind("openFailed").size() == 1; }));
  EXPECT_EQ(events.OfKind("openFailed")[0].name, "LPT7");
  EXPECT_EQ(events.OfKind("opened").size(), 1u);
}

}  // namespace
