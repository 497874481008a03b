// The worker: every request opens its port, does its exchange, closes the
// port and reports each step on the message line, in order.
#include "ToolTestSupport.h"

#include "SocatPty.h"
#include "SysfsFixture.h"

#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace porttest;
using namespace tooltest;
using testsupport::ReadFile;
using testsupport::TempDir;

// Puts a transport of the test's in the worker as its current port, open for
// the record, so the next request on that record writes through it. Only
// while the worker is idle; a request on another record (Drain) then moves
// the worker off it again.
class WorkObjectProbe {
 public:
  static void UsePort(WorkObject* worker, const ZukIOPortConfiguration& record, ZukIO* port) {
    worker->cachedZukPort = record;
    worker->currentPort.SetIO(port);
  }
};

namespace {

// A write-only port that takes only the first `room` bytes of a request and
// reports that count, as a port that stalls or breaks part-way does.
class PartialPort : public ZukIO {
 public:
  explicit PartialPort(int room) : room_(room) {
    SetOpened(true);
    SetInputClosed(true);
  }
  int WriteAll(const uint8_t* data, int length, uint32_t) override {
    const int n = std::max(0, std::min(room_, length));
    taken.insert(taken.end(), data, data + n);
    return n;
  }
  Bytes taken;

 private:
  int room_;
};

QStringList WriteTexts(const QString& name) {
  return {"Opening..." + name, "Open Success..." + name, "Writting...", "Write Success"};
}

class Worker : public ::testing::Test {
 protected:
  WorkController controller;
  WorkerLog log{controller.worker()};
  TempDir dir;
};

TEST_F(Worker, SelfTestToTheFilePortAppendsPerRequest) {
  const std::string path = dir / "out.bin";
  std::ofstream(path) << "held";
  for (int i = 0; i < 2; ++i)
    emit controller.doWriteData(FileRecord(path), QByteArray("\x12\x54", 2));
  ASSERT_TRUE(log.WaitFor("Write Success", 2));
  EXPECT_EQ(ReadFile(path), std::string("held\x12\x54\x12\x54"));
  // Opened, used and closed twice: "Opening..." comes per request.
  const QString name = QString::fromStdString(path);
  EXPECT_EQ(log.messages, WriteTexts(name) + WriteTexts(name));
}

TEST_F(Worker, DataReachesATcpPrinterByteExactAndTheConnectionEnds) {
  TcpListener printer;
  ASSERT_TRUE(printer.ok());
  const Bytes data = Pattern(200000);
  emit controller.doWriteData(TcpRecord("127.0.0.1", printer.Port()), ToQ(data));
  Fd peer = printer.Accept();
  ASSERT_TRUE(peer);
  EXPECT_EQ(ReadBytes(peer.get(), data.size()), data);
  EXPECT_TRUE(ReadsEndOfStream(peer.get()));
  ASSERT_TRUE(log.WaitFor("Write Success"));
  EXPECT_EQ(log.messages, WriteTexts("127.0.0.1"));
}

TEST_F(Worker, ATcpPortIsReconnectedForEveryRequest) {
  TcpListener printer;
  const auto record = TcpRecord("127.0.0.1", printer.Port());
  emit controller.doWriteData(record, QByteArray("a"));
  emit controller.doWriteData(record, QByteArray("b"));
  Fd first = printer.Accept();
  EXPECT_EQ(ReadBytes(first.get(), 1), Bytes{'a'});
  EXPECT_TRUE(ReadsEndOfStream(first.get()));
  Fd second = printer.Accept();
  EXPECT_EQ(ReadBytes(second.get(), 1), Bytes{'b'});
  EXPECT_TRUE(log.WaitFor("Write Success", 2));
}

TEST_F(Worker, SerialPortGetsTheBytes) {
  testsupport::SocatPty line;
  ASSERT_TRUE(line.ok());
  emit controller.doWriteData(ComRecord(line.PortPath(), 115200), QByteArray("\x12\x54", 2));
  EXPECT_EQ(line.ReadFar(2), (Bytes{0x12, 0x54}));
  EXPECT_TRUE(log.WaitFor("Write Success"));
}

// A pty stands in for the printer's device node (/dev/usb/lpN, /dev/lpN).
TEST_F(Worker, UsbWritesArePaddedToWhole64BytePackets) {
  testsupport::SocatPty printer;
  testsupport::SysfsFixture sysfs;
  testsupport::SysfsFixture::UsbPrinter usb;
  usb.vendorId = 0x0483;
  usb.productId = 0x5720;
  usb.node = printer.PortPath();
  sysfs.AddUsbPrinter(usb);
  const Bytes data = Pattern(70);
  Bytes padded = data;
  padded.resize(128, 0);
  // By device path, and by ids, which the device-path transport cannot open.
  for (const std::string name : {printer.PortPath(), std::string("VID:0x0483,PID:0x5720")}) {
    SCOPED_TRACE(name);
    ZukIOPortConfiguration record{};
    record.portKind = PortKind_Usb;
    strcpy(record.usbName, name.c_str());
    strcpy(record.displayName, name.c_str());
    log.messages.clear();
    emit controller.doWriteData(record, ToQ(data));
    EXPECT_EQ(printer.ReadFar(128), padded);
    Drain(controller, log);
    EXPECT_EQ(log.messages, WriteTexts(QString::fromStdString(name)));
  }
}

TEST_F(Worker, ParallelPortIsWriteOnly) {
  testsupport::SocatPty printer;
  ZukIOPortConfiguration record{};
  record.portKind = PortKind_Lpt;
  strcpy(record.lptName, printer.PortPath().c_str());
  emit controller.doWriteData(record, QByteArray("\x12\x54", 2));
  EXPECT_EQ(printer.ReadFar(2), (Bytes{0x12, 0x54}));
  emit controller.doReadPrinterParameters(record);
  Drain(controller, log);
  EXPECT_EQ(log.messages.last(), "Selected port not support reading data");
}

TEST_F(Worker, APortThatCannotOpenEndsTheRequestWithItsName) {
  struct Case {
    const char* what;
    ZukIOPortConfiguration record;
    QString name;
  } cases[] = {
      {"no port chosen", ZukIOPortConfiguration{}, ""},
      {"file in a missing folder", FileRecord(dir / "missing/out.bin"),
       QString::fromStdString(dir / "missing/out.bin")},
      {"nobody listening", TcpRecord("127.0.0.1", UnusedTcpPort()), "127.0.0.1"},
      {"no such serial device", ComRecord(dir / "ttyNone"),
       QString::fromStdString(dir / "ttyNone")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.messages.clear();
    emit controller.doWriteData(c.record, QByteArray("\x12\x54", 2));
    Drain(controller, log);
    EXPECT_EQ(log.messages, (QStringList{"Opening..." + c.name, "Open Failed..." + c.name}));
  }
}

TEST_F(Worker, ReadingRequestsOnAWriteOnlyPortAreRefusedBeforeOpening) {
  const std::string path = dir / "never.bin";
  const auto record = FileRecord(path);
  emit controller.doReadPrinterParameters(record);
  emit controller.doReadPrinterFontFileList(record);
  emit controller.doReadPrinterFontFamilies(record);
  emit controller.doWritePrinterFontFileData(record, QByteArray("font"));
  Drain(controller, log);
  EXPECT_EQ(log.messages, QVector<QString>(4, "Selected port not support reading data").toList());
  EXPECT_FALSE(testsupport::FileExists(path));
}

TEST_F(Worker, LabelSensorStudyOnAFilePortWritesAndReadsNothing) {
  const std::string path = dir / "label.bin";
  emit controller.doStudyLabelSensorStrength(FileRecord(path), QByteArray("study"));
  Drain(controller, log);
  EXPECT_EQ(log.messages, WriteTexts(QString::fromStdString(path)));
  EXPECT_TRUE(log.alerts.isEmpty());
  EXPECT_EQ(ReadFile(path), "study");
}

TEST_F(Worker, LabelSensorAnswerGoesToTheAnswerWindowUpToItsLineFeed) {
  TcpListener printer;
  emit controller.doStudyLabelSensorStrength(TcpRecord("127.0.0.1", printer.Port()),
                                             QByteArray("study"));
  Fd peer = printer.Accept();
  ASSERT_EQ(ReadBytes(peer.get(), 5), (Bytes{'s', 't', 'u', 'd', 'y'}));
  ASSERT_TRUE(WriteBytes(peer.get(), Bytes{'S', '=', 0xE9, '\n', 'x'}));
  ASSERT_TRUE(log.WaitFor("Read success"));
  Drain(controller, log);
  EXPECT_EQ(log.messages, WriteTexts("127.0.0.1") + QStringList({"Reading...", "Read success"}));
  EXPECT_EQ(log.alerts, QStringList{QString::fromLatin1("S=\xE9\n")});
}

TEST_F(Worker, LabelSensorAnswerWithoutLineFeedIsAFailedRead) {
  TcpListener printer;
  emit controller.doStudyLabelSensorStrength(TcpRecord("127.0.0.1", printer.Port()),
                                             QByteArray("study"));
  Fd peer = printer.Accept();
  ASSERT_EQ(ReadBytes(peer.get(), 5).size(), 5u);
  ASSERT_TRUE(WriteBytes(peer.get(), Bytes{'4', '2'}));
  // The printer goes away while the worker reads, before its line ends.
  ASSERT_TRUE(log.WaitFor("Reading..."));
  peer.Reset();
  ASSERT_TRUE(log.WaitFor("Read failed")) << log.messages.join("|").toStdString();
  EXPECT_TRUE(log.alerts.isEmpty());
}

TEST_F(Worker, ARequestThePortTakesOnlyInPartIsAFailedWrite) {
  using Request = void (WorkController::*)(ZukIOPortConfiguration, QByteArray);
  const struct {
    const char* what;
    Request request;
  } requests[] = {
      {"data", &WorkController::doWriteData},
      {"label sensor study", &WorkController::doStudyLabelSensorStrength},
  };
  const Bytes data = Pattern(10);
  ZukIOPortConfiguration record{};
  record.portKind = PortKind_Usb;
  strcpy(record.usbName, "stand-in");
  strcpy(record.displayName, "stand-in");
  for (const auto& r : requests) {
    for (int room : {0, 1, 9, 10}) {
      SCOPED_TRACE(std::string(r.what) + ", port takes " + std::to_string(room));
      PartialPort port(room);
      WorkObjectProbe::UsePort(controller.worker(), record, &port);
      log.messages.clear();
      emit(controller.*r.request)(record, ToQ(data));
      Drain(controller, log);
      // The port was open already: no open texts, only the write's.
      EXPECT_EQ(log.messages,
                (QStringList{"Writting...", room == 10 ? "Write Success" : "Write Failed"}));
      EXPECT_EQ(port.taken, Bytes(data.begin(), data.begin() + room));
      EXPECT_FALSE(port.IsOpened()) << "closed after the request";
    }
  }
}

TEST_F(Worker, APrinterThatDropsTheConnectionPartWayIsAFailedWrite) {
  TcpListener printer;
  ASSERT_TRUE(printer.ok());
  // A small window, so that the kernel's buffers cannot take the request.
  int window = 4096;
  ASSERT_EQ(setsockopt(printer.fd(), SOL_SOCKET, SO_RCVBUF, &window, sizeof window), 0);
  const Bytes data = Pattern(16 << 20);
  emit controller.doWriteData(TcpRecord("127.0.0.1", printer.Port()), ToQ(data));
  Fd peer = printer.Accept();
  ASSERT_TRUE(peer);
  EXPECT_EQ(ReadBytes(peer.get(), 1000), Bytes(data.begin(), data.begin() + 1000));
  ResetConnection(peer);
  ASSERT_TRUE(log.WaitFor("Write Failed")) << log.messages.join("|").toStdString();
  Drain(controller, log);
  EXPECT_EQ(log.messages, (QStringList{"Opening...127.0.0.1", "Open Success...127.0.0.1",
                                       "Writting...", "Write Failed"}));
}

// The serial line gets the record's parity and flow control, each from its
// own field. A pty runs without parity whatever it is asked for, so a parity
// code that is not 0 fails the open.
TEST_F(Worker, SerialLineTakesParityAndFlowControlFromTheirOwnFields) {
  const struct {
    int flowControl;
    tcflag_t crtscts;
    bool xon;
  } rows[] = {{1, 0, true}, {2, CRTSCTS, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flowControl);
    testsupport::SocatPty line;
    ASSERT_TRUE(line.ok());
    ZukIOPortConfiguration record = ComRecord(line.PortPath(), 38400);
    record.parity = 0;
    record.flowControl = row.flowControl;
    log.messages.clear();
    // The study keeps the port open until its answer line arrives.
    emit controller.doStudyLabelSensorStrength(record, QByteArray("study"));
    ASSERT_EQ(line.ReadFar(5), (Bytes{'s', 't', 'u', 'd', 'y'}))
        << log.messages.join("|").toStdString();
    int fd = open(line.PortPath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios t{};
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    ASSERT_TRUE(line.WriteFar(Bytes{'o', 'k', '\n'}));
    ASSERT_TRUE(log.WaitFor("Read success"));
    EXPECT_EQ(t.c_cflag & CRTSCTS, row.crtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), row.xon);
    EXPECT_EQ(cfgetospeed(&t), B38400);
    Drain(controller, log);
  }
}

}  // namespace
