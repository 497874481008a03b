// The USB transports and the USB open by name, on a fixture sysfs tree whose
// device nodes are socat ptys standing in for usblp printers.
#include "EventRecorder.h"
#include "ScopedEnv.h"
#include "SocatPty.h"
#include "SysfsFixture.h"
#include "TestSupport.h"
#include "port/UsbNameResolution.h"
#include "port/ZukUsbBaseOnVidPidIO.h"
#include "port/ZukUsbIO_win.h"
#include "slipforge.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <vector>

using testsupport::Bytes;
using testsupport::ScopedEnv;
using testsupport::SocatPty;
using testsupport::SysfsFixture;
using testsupport::TempDir;
using testsupport::WaitUntil;

namespace {

TEST(VidPidName, FieldsAreReadAtFixedPositionsOfA21Or27CharacterName) {
  struct Row {
    const char* name;
    bool parsed;
    int32_t vid, pid, mi;
  } rows[] = {
      {"VID:0x0483,PID:0x5720", true, 0x0483, 0x5720, -1},
      {"VID:0x1FC9,PID:0x2016,MI:01", true, 0x1FC9, 0x2016, 1},
      {"vid:0x1fc9,pid:0x2016,mi:12", true, 0x1FC9, 0x2016, 12},
      // Only the length is checked; digits stop at the first non-digit.
      {"XXXX0x12G4YYYYY0xZZZZ", true, 0x12, 0, -1},
      {"VID:0x0483,PID:0x5720,MI:1", false, 0, 0, 0},
      {"VID:0x0483,PID:0x572", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    int32_t vid = 0, pid = 0, mi = 0;
    ASSERT_EQ(ZukUsbBaseOnVidPidIO::ParseName(row.name, &vid, &pid, &mi), row.parsed) << row.name;
    if (!row.parsed) continue;
    EXPECT_EQ(vid, row.vid) << row.name;
    EXPECT_EQ(pid, row.pid) << row.name;
    EXPECT_EQ(mi, row.mi) << row.name;
  }
}

// Four printers: lp0 and lp3 of one model with their own serial numbers,
// lp1 and lp2 the printer interfaces 1 and 2 of a composite label printer.
class UsbPorts : public ::testing::Test {
 protected:
  static constexpr int kPrinters = 4;

  void SetUp() override {
    for (auto& p : pty_) ASSERT_TRUE(p.ok()) << "socat pty pair";
    Add(0, "1-1", 0x0483, 0x5720, "POS-80", "A1");
    Add(1, "1-2", 0x1FC9, 0x2016, "LabelPro", "L9", 3, 1);
    Add(2, "1-2", 0x1FC9, 0x2016, "LabelPro", "L9", 3, 2);
    Add(3, "1-3", 0x0483, 0x5720, "POS-80", "B2");
  }

  void Add(int lp, const char* device, uint16_t vid, uint16_t pid, const char* product,
           const char* serial, int interfaces = 1, int interfaceNumber = 0) {
    SysfsFixture::UsbPrinter p;
    p.lp = lp;
    p.device = device;
    p.vendorId = vid;
    p.productId = pid;
    p.product = product;
    p.serial = serial;
    p.manufacturer = "Vantri";
    p.interfaces = interfaces;
    p.interfaceNumber = interfaceNumber;
    p.node = pty_[lp % kPrinters].PortPath();
    fx_.AddUsbPrinter(p);
  }

  std::string Node(int lp) const { return fx_.Dev() + "/usb/lp" + std::to_string(lp); }
  std::string Ini() const { return runtime_.path() + "/slipforge/slipforge.ini"; }

  // Which printer a job sent through the exported USB open reaches: the
  // pty that received it, -1 when the open failed.
  int Reached(const std::string& name) {
    LyrHandle h = Lyr_Port_OpenUsb(name.c_str(), 0);
    if (!h) return -1;
    const uint8_t job[3] = {0x1B, 0x40, 0x0A};
    EXPECT_EQ(Lyr_Port_Write(h, job, 3, 3000), 3) << name;
    int reached = -1;
    Bytes got;
    WaitUntil([&] {
      for (int i = 0; i < kPrinters && reached < 0; ++i) {
        got = pty_[i].ReadFar(1, 5);
        if (!got.empty()) reached = i;
      }
      return reached >= 0;
    });
    if (reached >= 0) {
      Bytes rest = pty_[reached].ReadFar(63);
      got.insert(got.end(), rest.begin(), rest.end());
      Bytes padded(64, 0);
      std::copy(job, job + 3, padded.begin());
      EXPECT_EQ(got, padded) << name << ": USB writes go out in whole 64-byte packets";
    }
    EXPECT_EQ(Lyr_Port_Close(h), 1);
    return reached;
  }

  // Section "Port" as Python's configparser reads it, one "key=value" a line.
  std::string PortSectionByConfigparser() {
    std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1])\n"
        "for k, v in (c['Port'].items() if c.has_section('Port') else []):\n"
        "    print(k + '=' + v)\n";
    std::string path = runtime_ / "read_ini.py";
    std::ofstream(path) << script;
    int status = -1;
    std::string out = testsupport::RunCommand("/usr/bin/python3 " + path + " " + Ini(), &status);
    EXPECT_EQ(status, 0);
    return out;
  }

  void WriteIni(const std::string& text) {
    ASSERT_TRUE(testsupport::RunCommand("mkdir -p " + runtime_.path() + "/slipforge && chmod 700 " +
                                        runtime_.path() + "/slipforge && echo ok") == "ok\n");
    std::ofstream(Ini()) << text;
  }

  SocatPty pty_[kPrinters];
  SysfsFixture fx_;
  TempDir runtime_;
  ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

TEST_F(UsbPorts, EveryNameFormReachesItsPrinter) {
  struct Row {
    std::string name;
    int printer;  // -1: the open fails
  } rows[] = {
      {Node(3), 3},
      {"VID:0x0483,PID:0x5720", 0},
      {"vid:0x0483,pid:0x5720", 0},
      {"VID:0x1FC9,PID:0x2016", 1},
      {"VID:0x1FC9,PID:0x2016,MI:02", 2},
      {"POS-80\\B2", 3},
      {"LabelPro\\L9,MI:02", 2},
      {"POS-80\\Z9", 0},  // no exact match: the first printer of that product
      {"VID:0x0483,PID:0x9999", -1},
      {"VID:0x1FC9,PID:0x2016,MI:05", -1},
      {"VID:0x0483,PID:0x5720,MI:00", -1},  // a single-interface device has no interface part
      {"Nothing\\here", -1},
      {"LabelPro\\L9", 1},  // not exact without the interface part: product prefix
  };
  for (const Row& row : rows) EXPECT_EQ(Reached(row.name), row.printer) << row.name;
}

TEST_F(UsbPorts, ResolvedNamesAreRememberedInTheSettingsFile) {
  ASSERT_EQ(Reached(Node(1)), 1);
  ASSERT_EQ(Reached("VID:0x1FC9,PID:0x2016,MI:02"), 2);
  ASSERT_EQ(Reached("POS-80\\B2"), 3);
  ASSERT_EQ(Reached("Nothing\\here"), -1);
  EXPECT_EQ(PortSectionByConfigparser(),
            "VID:0x1FC9,PID:0x2016,MI:02=" + Node(2) + "\nPOS-80\\B2=" + Node(3) + "\n")
      << "a device path is not remembered, a failed open neither";
  struct stat st {};
  ASSERT_EQ(stat(Ini().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((runtime_.path() + "/slipforge").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UsbPorts, ARememberedPathIsTriedFirstWhileItIsStillThatPrinter) {
  // Two printers carry these ids; the remembered one is used.
  WriteIni("[Port]\nVID:0x0483,PID:0x5720=" + Node(3) + "\n");
  EXPECT_EQ(Reached("VID:0x0483,PID:0x5720"), 3);
  WriteIni("[Port]\npos-80\\a1 = " + Node(0) + "\n");
  EXPECT_EQ(Reached("POS-80\\A1"), 0) << "keys compare without regard to case";
}

TEST_F(UsbPorts, ANodeRenumberedToAnotherPrinterIsNotUsed) {
  // lp0 is now a printer of other ids: the name finds its own printer and
  // the entry is rewritten.
  WriteIni("[Port]\nVID:0x1FC9,PID:0x2016,MI:02=" + Node(0) + "\n");
  EXPECT_EQ(Reached("VID:0x1FC9,PID:0x2016,MI:02"), 2);
  EXPECT_EQ(PortSectionByConfigparser(), "VID:0x1FC9,PID:0x2016,MI:02=" + Node(2) + "\n");

  // lp0 is the same model with another serial number.
  WriteIni("[Port]\nPOS-80\\B2=" + Node(0) + "\n");
  EXPECT_EQ(Reached("POS-80\\B2"), 3);

  // The printer named there went away and another one took its node.
  WriteIni("[Port]\nPOS-80\\A1=" + Node(0) + "\n");
  fx_.RemoveUsbPrinter(0);
  fx_.RemoveUsbPrinter(1);
  Add(0, "1-2", 0x1FC9, 0x2016, "LabelPro", "L9", 3, 1);
  EXPECT_EQ(Reached("POS-80\\A1"), 3) << "only the product is left to match";

  // A name that describes no printer never follows a stored path.
  WriteIni("[Port]\nmy printer=" + Node(3) + "\n");
  EXPECT_EQ(Reached("my printer"), -1);
}

TEST_F(UsbPorts, NamesThatCannotBeKeysAreNeitherLookedUpNorStored) {
  fx_.RemoveUsbPrinter(3);
  Add(3, "1-3", 0x0483, 0x5721, "[Lab] ;x", "S=1");
  const std::string before = "[Port]\nother=" + Node(1) + "\n";
  WriteIni(before);
  EXPECT_EQ(Reached("POS-80\r\n[Port]"), 0) << "opens by product prefix";
  EXPECT_EQ(Reached("[Lab] ;x\\S=1"), 3);
  EXPECT_EQ(testsupport::ReadFile(Ini()), before);
}

TEST_F(UsbPorts, WithoutAUsableSettingsFolderTheOpenStillWorks) {
  // A link where the folder should be is refused: no mapping, same result.
  ASSERT_EQ(symlink(runtime_.path().c_str(), (runtime_.path() + "/slipforge").c_str()), 0);
  EXPECT_EQ(Reached("POS-80\\B2"), 3);
  EXPECT_FALSE(testsupport::FileExists(runtime_.path() + "/slipforge.ini"));
}

TEST_F(UsbPorts, OpenLinesGoToThePortLogWhenOneIsSet) {
  TempDir logs;
  Lyr_Logger_SetDebugLogToDir(logs.path().c_str());
  EXPECT_EQ(Reached("VID:0x1FC9,PID:0x2016,MI:02"), 2);
  Lyr_Logger_SetDebugLogToDir(nullptr);
  std::string all = testsupport::RunCommand("cat " + logs.path() + "/*.txt");
  EXPECT_NE(all.find("Open failed. VID:0x1FC9,PID:0x2016,MI:02\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Opening... VID:0x1FC9,PID:0x2016,MI:2\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Open success. " + Node(2) + "\r\n"), std::string::npos) << all;
}

TEST_F(UsbPorts, AnUnpluggedPrinterClosesItsPortAndItsHandle) {
  testsupport::EventRecorder events;
  LyrHandle h = Lyr_Port_OpenUsb("POS-80\\B2", 0);
  ASSERT_NE(h, nullptr);
  pty_[3].Kill();
  ASSERT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  // The closed event's thread lets the handle go after the callbacks.
  EXPECT_TRUE(WaitUntil([&] { return Lyr_Port_Available(h) == -1; }))
      << "the handle went with the port";
  EXPECT_EQ(Lyr_Port_Close(h), 0);
}

TEST_F(UsbPorts, OnlyCharacterDevicesOpenAndNeverTwice) {
  TempDir dir;
  std::ofstream(dir / "file") << "x";
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ZukUsbIO_win usb;
  for (const std::string& path : {dir / "file", dir / "fifo", dir.path(), dir / "missing"})
    EXPECT_FALSE(usb.Open(path.c_str())) << path;
  ASSERT_TRUE(usb.Open(Node(0).c_str()));
  ZukUsbIO_win other;
  EXPECT_FALSE(other.Open(Node(0).c_str())) << "the device is held exclusively";
  usb.Close();
  EXPECT_TRUE(other.Open(Node(0).c_str()));
  other.Close();
}

TEST_F(UsbPorts, ReadsComeThroughTheReaderInChunksOf64) {
  ZukUsbIO_win usb;
  ASSERT_TRUE(usb.Open(Node(1).c_str()));
  EXPECT_EQ(usb.ReadChunkSize(), 64u);
  Bytes status(200);
  for (size_t i = 0; i < status.size(); ++i) status[i] = uint8_t(i);
  ASSERT_TRUE(pty_[1].WriteFar(status));
  uint8_t buf[200] = {};
  EXPECT_EQ(usb.ReadAll(buf, 200, 3000), 200);
  EXPECT_EQ(Bytes(buf, buf + 200), status);
  usb.Close();
}

TEST_F(UsbPorts, CloseGivesUpWaitingForAPrinterThatTakesNothing) {
  ZukUsbIO_win usb;
  ASSERT_TRUE(usb.Open(Node(0).c_str()));
  // The far end reads nothing: fill the line until writes time out.
  Bytes block(4096, 0x55);
  size_t accepted = 0;
  for (int i = 0; i < 1000; ++i) {
    int w = usb.Write(block.data(), int(block.size()), 200);
    ASSERT_GE(w, 0);
    accepted += size_t(w);
    if (w < int(block.size())) break;
  }
  usb.Close();
  EXPECT_FALSE(usb.IsOpened());
  EXPECT_EQ(pty_[0].ReadFar(accepted + 1, 3000).size(), accepted)
      << "what the writes reported reached the printer";
}

// usblp answers a read on a printer without an input channel with EINVAL;
// a signalfd answers a read shorter than its record the same way.
class DescriptorUsb : public ZukUsbIO_win {
 public:
  bool OpenFd(int fd) {
    ClearStateFlags();
    return OpenDescriptor(fd);
  }
};

int CountClose(void* user) {
  ++*static_cast<std::atomic<int>*>(user);
  return 0;
}

TEST(UsbNoInput, AReadWithoutInputChannelClosesTheInputAndLeavesThePortWritable) {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGUSR2);
  int fd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  DescriptorUsb usb;
  std::atomic<int> closes{0};
  usb.SetClosedCallback(&CountClose, &closes);
  ASSERT_TRUE(usb.OpenFd(fd));
  ASSERT_TRUE(WaitUntil([&] { return !usb.IsReadThreadRunning(); }));
  EXPECT_TRUE(usb.IsInputClosed());
  EXPECT_TRUE(usb.IsOpened());
  EXPECT_FALSE(usb.IsErrorOccurred()) << "no error: the reader would close the port";
  EXPECT_FALSE(usb.IsOutputClosed());
  EXPECT_FALSE(usb.IsWriteCanceled());
  EXPECT_EQ(closes.load(), 0);
  uint8_t b;
  EXPECT_EQ(usb.Read(&b, 1, 10), -1) << "reads are refused from now on";
  usb.Close();
  EXPECT_EQ(closes.load(), 1);
}

}  // namespace
