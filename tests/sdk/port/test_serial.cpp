// The serial transport over termios, against a socat pty pair.
#include "SocatPty.h"
#include "TestSupport.h"
#include "platform/PlatformSerial.h"
#include "port/ZukComIO_win.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using testsupport::Bytes;
using testsupport::SocatPty;
using testsupport::WaitUntil;

namespace {

TEST(SerialDevicePath, MapsPortNames) {
  struct Row {
    const char* name;
    const char* path;  // null: refused
  } rows[] = {
      {"COM1", "/dev/ttyS0"},
      {"COM3", "/dev/ttyS2"},
      {"com12", "/dev/ttyS11"},
      {"\\\\.\\COM3", "/dev/ttyS2"},
      {"/tmp/printer", "/tmp/printer"},
      {"ttyUSB0", "/dev/ttyUSB0"},
      {"COMX", "/dev/COMX"},
      {"COM0", nullptr},
      {"", nullptr},
      {"\\\\.\\", nullptr},
  };
  for (const Row& row : rows) {
    char out[ZukComIO_win::kDeviceNameSize];
    bool ok = platform::SerialDevicePath(row.name, out, sizeof out);
    if (row.path) {
      ASSERT_TRUE(ok) << row.name;
      EXPECT_STREQ(out, row.path) << row.name;
    } else {
      EXPECT_FALSE(ok) << row.name;
    }
  }
  // The name is kDeviceNameSize + 1 characters, which with its terminator needs two bytes more
  // than the buffer holds.
  std::string tooLong = "/" + std::string(ZukComIO_win::kDeviceNameSize, 'a');
  char out[ZukComIO_win::kDeviceNameSize];
  EXPECT_FALSE(platform::SerialDevicePath(tooLong.c_str(), out, sizeof out))
      << "a name that does not fit is refused, not cut";
}

// Worked examples: 2000 ms plus 1000 / (baud / 10 + 1) + 1 ms per byte.
TEST(SerialWriteTimeout, DriverLimitFollowsTheRate) {
  // At 9600 baud, 1000 / 961 is 1, so 2 ms per byte and 2000 + 2000 = 4000; at 115200 the division
  // gives 0, so 1 ms per byte and 3000; at 1200, 1000 / 121 is 8, so 9 ms times 10 bytes plus 2000
  // is 2090.
  EXPECT_EQ(ZukComIO_win::WriteTimeoutForBytes(9600, 1000), 4000u);
  EXPECT_EQ(ZukComIO_win::WriteTimeoutForBytes(115200, 1000), 3000u);
  EXPECT_EQ(ZukComIO_win::WriteTimeoutForBytes(1200, 10), 2090u);
}

// Each test gets a fresh pty pair and an unopened port; SetUp stops the test if socat could not
// provide the pair.
class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.ok()) << "socat pty pair"; }
  SocatPty pty;
  ZukComIO_win com;
};

TEST_F(SerialPort, WritesArriveAndReadsReturnWhatTheFarEndSent) {
  // After the rate come data bits, then the parity, stop-bit and flow codes; 0, 0, 0 means no
  // parity, one stop bit and no flow control, as in the table below.
  ASSERT_TRUE(com.Open(pty.PortPath().c_str(), 115200, 8, 0, 0, 0));
  Bytes data;
  // 3000 varying bytes, cut to 8 bits by the cast.
  for (int i = 0; i < 3000; ++i) data.push_back(uint8_t(i * 7));
  EXPECT_EQ(com.Write(data.data(), int(data.size()), 5000), int(data.size()));
  EXPECT_EQ(pty.ReadFar(data.size()), data);

  Bytes answer = {0x00, 0x11, 0x13, 0xFF, 0x0A, 0x0D};
  ASSERT_TRUE(pty.WriteFar(answer));
  uint8_t buf[16] = {};
  EXPECT_EQ(com.ReadAll(buf, int(answer.size()), 3000), int(answer.size()));
  EXPECT_EQ(Bytes(buf, buf + answer.size()), answer) << "raw 8-bit line: nothing translated";
  com.Close();
}

// The line-setting codes as Linux line settings; codes out of range take
// the defaults.
TEST(SerialLineSettings, CodesMapToTermios) {
  // Parity codes 0 to 4 are none, odd, even, mark and space; stop codes 0 to 2 are one, one and a
  // half and two; flow codes 1 and 2 are XON/XOFF and RTS/CTS.
  struct Row {
    int dataBits, parity, stopBits, flow;
    tcflag_t size, parityBits, stopBit, crtscts;
    bool xon;
  } rows[] = {
      {8, 0, 0, 0, CS8, 0, 0, 0, false},
      {7, 2, 2, 0, CS7, PARENB, CSTOPB, 0, false},
      {6, 1, 0, 0, CS6, PARENB | PARODD, 0, 0, false},
      {8, 3, 0, 0, CS8, PARENB | PARODD | CMSPAR, 0, 0, false},  // mark
      {8, 4, 0, 0, CS8, PARENB | CMSPAR, 0, 0, false},           // space
      {9, 7, 5, 4, CS8, 0, 0, 0, false},  // out of range: 8, none, one, none
      {5, 0, 1, 0, CS5, 0, CSTOPB, 0, false},  // 1.5 stop bits with 5-bit characters
      {8, 0, 0, 1, CS8, 0, 0, 0, true},
      {8, 0, 0, 2, CS8, 0, 0, CRTSCTS, false},
  };
  for (const Row& row : rows) {
    // Zero-initialised, so only the bits the builder sets show up in the checks.
    termios t{};
    platform::SerialSettings s{9600, row.dataBits, row.parity, row.stopBits, row.flow};
    ASSERT_TRUE(platform::SerialBuildTermios(s, t))
        << row.dataBits << "/" << row.parity << "/" << row.stopBits << "/" << row.flow;
    EXPECT_EQ(t.c_cflag & CSIZE, row.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), row.parityBits);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, row.parityBits != 0) << "parity is checked";
    EXPECT_EQ(t.c_cflag & CSTOPB, row.stopBit);
    EXPECT_EQ(t.c_cflag & CRTSCTS, row.crtscts);
    // Software flow control counts only when IXON and IXOFF are both set.
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), row.xon);
    if (row.xon) {
      EXPECT_EQ(t.c_cc[VSTART], 0x11);
      EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    }
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "raw: nothing translated";
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  }
}

TEST_F(SerialPort, OpensWithTheSettingsThePtyKeeps) {
  // A pty keeps stop bits, flow control and the rate, but always runs 8
  // bits without parity.
  struct Row {
    int stopBits, flow;
    tcflag_t stopBit, crtscts;
    bool xon;
  } rows[] = {{0, 0, 0, 0, false}, {2, 0, CSTOPB, 0, false}, {0, 1, 0, 0, true},
              {0, 2, 0, CRTSCTS, false}};
  // Each row reopens the same device after the previous Close and reads its settings back through
  // a second descriptor; O_NOCTTY and O_NONBLOCK keep that open from making the pty the
  // controlling terminal or waiting for carrier.
  for (const Row& row : rows) {
    ASSERT_TRUE(com.Open(pty.PortPath().c_str(), 38400, 8, 0, row.stopBits, row.flow));
    int fd = open(pty.PortPath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    EXPECT_EQ(t.c_cflag & CSTOPB, row.stopBit);
    EXPECT_EQ(t.c_cflag & CRTSCTS, row.crtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), row.xon);
    EXPECT_EQ(cfgetospeed(&t), B38400);
    com.Close();
  }
}

TEST_F(SerialPort, SettingTheDriverRefusesFailsTheOpen) {
  // The pty driver keeps 8 bits whatever it is asked for.
  EXPECT_FALSE(com.Open(pty.PortPath().c_str(), 9600, 7, 2, 0, 0));
  // A refused setting leaves the port closed, not half open.
  EXPECT_FALSE(com.IsOpened());
}

TEST_F(SerialPort, SettingsLinuxCannotDoFailTheOpenCleanly) {
  struct Row {
    int dataBits, stopBits, flow;
    const char* why;
  } rows[] = {
      {4, 0, 0, "4 data bits"},
      {8, 1, 0, "1.5 stop bits with 8-bit characters"},
      {8, 0, 3, "DSR output flow control"},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(com.Open(pty.PortPath().c_str(), 9600, row.dataBits, 0, row.stopBits, row.flow))
        << row.why;
    EXPECT_FALSE(com.IsOpened());
  }
  // The device opens again after the failed attempts, which shows that each of them released it.
  EXPECT_TRUE(com.Open(pty.PortPath().c_str(), 9600, 8, 0, 0, 0)) << "the device was let go";
  com.Close();
}

TEST_F(SerialPort, SingleNameOpenUses9600And8N1) {
  ASSERT_TRUE(com.Open(pty.PortPath().c_str()));
  int fd = open(pty.PortPath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  termios t{};
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  // Of the size, parity, two-stop-bit and RTS/CTS bits, only CS8 may be set.
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
  com.Close();
}

TEST_F(SerialPort, SecondOpenOfTheSameDeviceFails) {
  ASSERT_TRUE(com.Open(pty.PortPath().c_str()));
  ZukComIO_win other;
  EXPECT_FALSE(other.Open(pty.PortPath().c_str())) << "opened exclusively";
  com.Close();
  // Once com closes, another port object can open the device.
  EXPECT_TRUE(other.Open(pty.PortPath().c_str()));
  other.Close();
}

TEST_F(SerialPort, SetBaudrateReportsWhatTheDriverDid) {
  EXPECT_FALSE(com.SetBaudrate(19200)) << "closed port";
  ASSERT_TRUE(com.Open(pty.PortPath().c_str()));
  EXPECT_TRUE(com.SetBaudrate(19200));
  EXPECT_TRUE(com.SetBaudrate(250000)) << "a rate without a B constant";
  EXPECT_FALSE(com.SetBaudrate(0)) << "0 would hang the line up";
  EXPECT_FALSE(com.SetBaudrate(-9600));
  // The test expects -1 from the CTS query on the pty.
  EXPECT_EQ(com.GetFlowControlCTSSignal(), -1);
  com.Close();
}

TEST_F(SerialPort, FarEndGoingAwayClosesThePortThroughTheCloser) {
  std::atomic<int> closed{0};
  // A lambda without captures converts to the plain callback pointer; the counter travels as the
  // user pointer.
  com.SetClosedCallback(
      [](void* u) {
        ++*static_cast<std::atomic<int>*>(u);
        return 0;
      },
      &closed);
  ASSERT_TRUE(com.Open(pty.PortPath().c_str()));
  // Killing socat removes the far end, which the test expects to close the port by itself, exactly
  // once.
  pty.Kill();
  ASSERT_TRUE(WaitUntil([&] { return closed.load() == 1; }));
  EXPECT_FALSE(com.IsOpened());
  uint8_t b = 0;
  EXPECT_EQ(com.Write(&b, 1, 100), -1);
  com.Close();
  // The explicit Close finds the port already closed and does not run the callback again.
  EXPECT_EQ(closed.load(), 1);
}

TEST_F(SerialPort, WriteOnAHungUpLineFails) {
  ASSERT_TRUE(com.Open(pty.PortPath().c_str()));
  pty.Kill();
  uint8_t data[64] = {};
  // Either the write meets the hang-up or the port was closed already.
  EXPECT_EQ(com.Write(data, 64, 1000), -1);
  com.Close();
}

TEST(SerialMissing, PortThatDoesNotExistFails) {
  ZukComIO_win com;
  EXPECT_FALSE(com.Open("/dev/slipforge-no-such-port", 9600, 8, 0, 0, 0));
  EXPECT_FALSE(com.IsOpened());
  // The file exists but is not a terminal, so the open is refused.
  EXPECT_FALSE(com.Open("/etc/hostname")) << "not a terminal";
}

}  // namespace
