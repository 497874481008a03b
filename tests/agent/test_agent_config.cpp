// config.txt as the agent reads it, the status line it shows, and what the
// application's construction binds.
#include "AgentSettings.h"
#include "AgentTestSupport.h"
#include "CKelvaneApp.h"
#include "PosSdkBinding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using agenttest::AgentEnvironment;

namespace {

// One row: a config text and the fields ReadAgentConfig must give for it; name becomes the test's
// name suffix.
struct ConfigCase {
  const char* name;
  const char* text;
  // Expected fields.
  const char* make;
  int interface;
  const char* comPortName;
  int baudrate;
  const char* printerAddress;
  const char* printerport;
  int vid, pid;
  const char* usbPortName;
  int statpushmode;
};

// Lines every Config text carries; the test checks them after the row's own fields.
const char kCommon[] =
    "size=58\nmaxcharsinaline=32\nprintemptyline=3\ncutpaper=1\nreact_native_desktop=1\n"
    "qrcodewidth=6\n";

std::string Config(const char* make, const std::string& rest) {
  return std::string("make=") + make + "\n" + kCommon + rest;
}

class ConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigTable, ReadsTheEntriesInTheirOrder) {
  AgentEnvironment env;
  const ConfigCase& c = GetParam();
  // The relative name works because AgentEnvironment made the temporary folder the working folder.
  env.WriteFile("config.txt", c.text);
  AgentSettings s;
  ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
  EXPECT_EQ(s.make, c.make);
  EXPECT_EQ(s.interface, c.interface);
  EXPECT_EQ(s.comPortName, c.comPortName);
  EXPECT_EQ(s.baudrate, c.baudrate);
  EXPECT_EQ(s.printerAddress, c.printerAddress);
  EXPECT_EQ(s.printerport, c.printerport);
  EXPECT_EQ(s.vid, c.vid);
  EXPECT_EQ(s.pid, c.pid);
  EXPECT_EQ(s.usbPortName, c.usbPortName);
  EXPECT_EQ(s.statpushmode, c.statpushmode);
  // The common lines.
  EXPECT_EQ(s.maxcharsinaline, 32);
  EXPECT_EQ(s.printemptyline, 3);
  EXPECT_TRUE(s.cutpaper);
  EXPECT_TRUE(s.react_native_desktop);
}

// The rows below imply the values of fields whose keys are not read: interface 1, COM5, 9600 baud,
// port "9100", vid and pid 0, no USB port name and statpushmode 6.
const std::string kBtCom7 = Config("other", "interface=bt:COM7\nbaudrate=19200\n");
const std::string kBtBare = Config("other", "interface=bt\nbaudrate=19200\n");
const std::string kIpUpper = Config("other", "interface=IP:192.0.2.7\nprinterport=9101\n");
const std::string kIpBare = Config("other", "interface=ip\nprinterport=9101\n");
const std::string kSerial = Config("other", "interface=serial\n");
const std::string kUsbUpper = Config("other", "interface=USB\n");
// vid keeps its 0x prefix and pid has none; both are read as hex.
const std::string kKw = Config("kw", "interface=usb\nvid=0x0fe6\npid=811e\n");
// For hspos the ids are not parsed into vid and pid but joined into the USB port name, and
// statpushmode is read.
const std::string kHspos = Config("hspos", "interface=usb\nvid=0x0fe6\npid=811E\nstatpushmode=1\n");
const std::string kHsposBt = Config("hspos", "interface=bt:/dev/ttyUSB0\nbaudrate=115200\n");
// The same keys Config would write, but every line ends in CR LF and size is 80; the CR must not
// reach the values.
const std::string kCrLf = "make=kw\r\nsize=80\r\nmaxcharsinaline=32\r\nprintemptyline=3\r\n"
                          "cutpaper=1\r\nreact_native_desktop=1\r\nqrcodewidth=6\r\n"
                          "interface=usb\r\nvid=1a86\r\npid=7584\r\n";

// The name lambda means each row's name must be a unique, valid test name.
INSTANTIATE_TEST_SUITE_P(
    Agent, ConfigTable,
    ::testing::Values(
        // Each of these is a case the configuration format describes.
        ConfigCase{"bt_port_and_rate", kBtCom7.c_str(), "other", 2, "COM7", 19200, "", "9100", 0,
                   0, "", 6},
        ConfigCase{"bt_alone_reads_no_rate", kBtBare.c_str(), "other", 2, "COM5", 9600, "",
                   "9100", 0, 0, "", 6},
        ConfigCase{"ip_in_capitals", kIpUpper.c_str(), "other", 3, "COM5", 9600, "192.0.2.7",
                   "9101", 0, 0, "", 6},
        ConfigCase{"ip_alone_still_reads_port", kIpBare.c_str(), "other", 3, "COM5", 9600, "",
                   "9101", 0, 0, "", 6},
        ConfigCase{"unknown_interface_stays_usb", kSerial.c_str(), "other", 1, "COM5", 9600, "",
                   "9100", 0, 0, "", 6},
        ConfigCase{"usb_any_case", kUsbUpper.c_str(), "other", 1, "COM5", 9600, "", "9100", 0, 0,
                   "", 6},
        ConfigCase{"kw_hex_ids_with_or_without_prefix", kKw.c_str(), "kw", 1, "COM5", 9600, "",
                   "9100", 0x0fe6, 0x811e, "", 6},
        // The ids are copied as written, so a 0x of their own is doubled.
        ConfigCase{"hspos_usb_port_name", kHspos.c_str(), "hspos", 1, "COM5", 9600, "", "9100", 0,
                   0, "VID:0x0x0fe6,PID:0x811E", 1},
        ConfigCase{"hspos_bt_reads_no_usb_keys", kHsposBt.c_str(), "hspos", 2, "/dev/ttyUSB0",
                   115200, "", "9100", 0, 0, "", 6},
        ConfigCase{"crlf_line_ends", kCrLf.c_str(), "kw", 1, "COM5", 9600, "", "9100", 0x1a86,
                   0x7584, "", 6}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Only the exact lower-case make setlcom asks for the label library; SETLCOM and hspos do not.
TEST(AgentConfig, MakeDecidesTheLabelLibraryCaseSensitively) {
  AgentEnvironment env;
  struct {
    const char* make;
    bool bind;
  } cases[] = {{"setlcom", true}, {"SETLCOM", false}, {"hspos", false}};
  for (const auto& c : cases) {
    env.WriteFile("config.txt", std::string("make=") + c.make + "\n");
    AgentSettings s;
    ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
    EXPECT_EQ(s.bindPosLibrary, c.bind) << c.make;
  }
}

// 58 sets size, 80 clears it and any other value leaves it as it was, which the two 76 rows check
// from both starting values.
TEST(AgentConfig, SizeTakesOnly58And80) {
  AgentEnvironment env;
  struct {
    const char* value;
    bool before, after;
  } cases[] = {{"58", false, true}, {"80", true, false}, {"76", true, true}, {"76", false, false}};
  for (const auto& c : cases) {
    env.WriteFile("config.txt", std::string("make=x\nsize=") + c.value + "\n");
    AgentSettings s;
    s.size = c.before;
    ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
    EXPECT_EQ(s.size, c.after) << c.value;
  }
}

TEST(AgentConfig, NumbersConvertLikeTheClassicConversions) {
  // DecimalValue stops at the first non-digit, reads 0 without digits and saturates at INT32_MAX
  // when the number does not fit.
  EXPECT_EQ(DecimalValue("42"), 42);
  EXPECT_EQ(DecimalValue("-7x"), -7);
  EXPECT_EQ(DecimalValue("abc"), 0);
  EXPECT_EQ(DecimalValue("99999999999"), INT32_MAX);

  AgentEnvironment env;
  // A vid without hex digits reads 0; an upper-case 0X prefix is still skipped.
  env.WriteFile("config.txt", Config("kw", "interface=usb\nvid=zz\npid=0X1F\n"));
  AgentSettings s;
  ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
  EXPECT_EQ(s.vid, 0);
  EXPECT_EQ(s.pid, 0x1F);
  // cutpaper and react_native_desktop are on only for exactly 1.
  env.WriteFile("config.txt", "make=x\nsize=58\nmaxcharsinaline=48\nprintemptyline=1\n"
                              "cutpaper=2\nreact_native_desktop=01\n");
  AgentSettings t;
  ASSERT_TRUE(ReadAgentConfig("config.txt", &t));
  // cutpaper=2 is off, while 01 reads as the number 1 and so is on.
  EXPECT_FALSE(t.cutpaper);
  EXPECT_TRUE(t.react_native_desktop);
}

TEST(AgentConfig, OverlongValuesAreCut) {
  AgentEnvironment env;
  // 150 characters exceed kMaxMakeLength, so the make is cut to that length.
  std::string longMake(150, 'm');
  env.WriteFile("config.txt", "make=" + longMake + "\n" + kCommon +
                                  "interface=ip:" + std::string(40, '1') + "\n");
  AgentSettings s;
  ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
  EXPECT_EQ(s.make, std::string(kMaxMakeLength, 'm'));
  // The interface value is cut to 27 characters before its address is taken.
  EXPECT_EQ(s.printerAddress, std::string(kMaxValueLength - 3, '1'));
}

TEST(AgentConfig, MissingKeyLeavesItsFieldAndTheNextKeyIsRead) {
  AgentEnvironment env;
  // With no size line, size keeps its default (true), and maxcharsinaline after the gap is still
  // read.
  env.WriteFile("config.txt", "make=kw\nmaxcharsinaline=40\n");
  AgentSettings s;
  ASSERT_TRUE(ReadAgentConfig("config.txt", &s));
  EXPECT_EQ(s.make, "kw");
  EXPECT_TRUE(s.size);
  EXPECT_EQ(s.maxcharsinaline, 40);
}

TEST(AgentConfig, UnreadableFileKeepsDefaults) {
  AgentEnvironment env;
  AgentSettings s;
  // A file that is not there reports false and leaves the settings untouched, maxcharsinaline at
  // its default 48.
  EXPECT_FALSE(ReadAgentConfig(env.Path("none.txt"), &s));
  EXPECT_EQ(s.maxcharsinaline, 48);
}

TEST(AgentStartup, MissingConfigShowsTheBoxAndKeepsDefaults) {
  AgentEnvironment env;
  // The constructor reads config.txt from the working folder; without it exactly one box appears,
  // bindPosLibrary keeps its default true, and the status shows only the port.
  CKelvaneApp app;
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Config file Missing"});
  EXPECT_TRUE(g_agentSettings.bindPosLibrary);
  EXPECT_FALSE(PosSdkBound());  // nothing is bound without a configuration
  EXPECT_EQ(CKelvaneApp::ComposeStatusText(), "PORT - 12009");
}

TEST(AgentStartup, UnreadableConfigStillBindsTheLabelLibrary) {
  AgentEnvironment env;
  // A folder of that name exists but reads as no text at all.
  ASSERT_EQ(mkdir(env.Path("config.txt").c_str(), 0700), 0);
  // With the folder read as empty text, the default bindPosLibrary still binds the library, and
  // the failed printer open gives one box.
  CKelvaneApp app;
  EXPECT_TRUE(PosSdkBound());
  // No label printer at COM5 here.
  EXPECT_EQ(env.messages.Count("Open Printer failed. Check Printer connection!!"), 1u);
}

TEST(AgentStartup, StatusTextNamesTheSerialPort) {
  AgentEnvironment env;
  // A bt interface adds the COM port and baud rate to the status text; make other binds nothing
  // and shows no box.
  env.WriteFile("config.txt", Config("other", "interface=bt:COM7\nbaudrate=19200\n"));
  CKelvaneApp app;
  EXPECT_EQ(CKelvaneApp::ComposeStatusText(), "PORT - 12009 COM Port - COM7 baudrate - 19200");
  EXPECT_FALSE(PosSdkBound());
  EXPECT_TRUE(env.messages.Texts().empty());
}

}  // namespace
