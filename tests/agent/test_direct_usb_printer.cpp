// The libusb receipt printer: its markdown, its transfers and its log.
#include "AgentTestSupport.h"
#include "MarkdownRule.h"
#include "Printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using agenttest::AgentEnvironment;

namespace {

// Escape sequences that the markdown conversion emits; the tests refer to them only by these
// names.
const std::string kBoldOn("\x1B\x45\x01", 3);
const std::string kBoldOff("\x1B\x45\x00", 3);
const std::string kUnderlineOn("\x1B\x2D\x02", 3);
const std::string kUnderlineOff("\x1B\x2D\x00", 3);

// Each case gives the result ConvertMarkdown returns. The output is compared only when the result
// is Ok.
TEST(Markdown, ConvertsNestedMarkers) {
  struct {
    const char* text;
    MarkdownResult result;
    std::string out;
  } cases[] = {
      {"**Total**", MarkdownResult::Ok, kBoldOn + "Total" + kBoldOff},
      {"__a**b**c__", MarkdownResult::Ok,
       kUnderlineOn + "a" + kBoldOn + "b" + kBoldOff + "c" + kUnderlineOff},
      {"x**y**z", MarkdownResult::Ok, "x" + kBoldOn + "y" + kBoldOff + "z"},
      {"**a__b**", MarkdownResult::BadNesting, ""},
      {"**never closed", MarkdownResult::Unmatched, ""},
      {"***", MarkdownResult::Unmatched, ""},  // the third star is text, bold stays open
      {"", MarkdownResult::Ok, ""},
      {"*", MarkdownResult::Ok, "*"},
      {"a*b_c", MarkdownResult::Ok, "a*b_c"},
      {"*_", MarkdownResult::Ok, "*_"},
      // The print job's own commands hold no marker.
      {"\x1B\x45\x01Hi\x1B\x45\x30\x1B\x64\x01\r\n\x1B@\x1DVB\x1F", MarkdownResult::Ok,
       "\x1B\x45\x01Hi\x1B\x45\x30\x1B\x64\x01\r\n\x1B@\x1DVB\x1F"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Printing the input on failure shows which case broke.
    EXPECT_EQ(ConvertMarkdown(c.text, &out), c.result) << c.text;
    if (c.result == MarkdownResult::Ok) {
      EXPECT_EQ(out, c.out) << c.text;
    }
  }
}

// Only the exact two-character markers have rules. A single character, a mixed pair, three stars,
// other text or an empty string find none.
TEST(Markdown, RulesOnlyForTheTwoMarkers) {
  ASSERT_TRUE(FindMarkdownRule("**").has_value());
  EXPECT_EQ(FindMarkdownRule("**")->open, kBoldOn);
  EXPECT_EQ(FindMarkdownRule("__")->close, kUnderlineOff);
  for (const char* other : {"", "*", "_", "*_", "***", "ab"}) {
    EXPECT_FALSE(FindMarkdownRule(other).has_value()) << other;
  }
}

class DirectUsbPrinter : public ::testing::Test {
 protected:
  AgentEnvironment env;
  // Records the bytes of each USB transfer, so a test can check each transfer on its own.
  agenttest::CapturedUsbPrinter printer;
};

// Each successful text call is one transfer, and an empty string still makes one. Malformed
// markdown returns false and transfers nothing, so the list holds three entries.
TEST_F(DirectUsbPrinter, TextIsOneTransferAndMalformedTextNone) {
  Printer* p = Printer::instance();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->text("**a**"));
  EXPECT_TRUE(p->text(""));  // an empty transfer
  EXPECT_TRUE(p->text("x"));
  EXPECT_FALSE(p->text("**a__b**"));
  EXPECT_FALSE(p->text("**a"));
  EXPECT_EQ(printer.Transfers(), (std::vector<std::string>{kBoldOn + "a" + kBoldOff, "", "x"}));
  p->cut();
  // cut sends its bytes as a transfer of its own, the last one recorded.
  EXPECT_EQ(printer.Transfers().back(), std::string("\x1D\x56\x41\x96", 4));
}

TEST_F(DirectUsbPrinter, TextAppendsToItsLog) {
  Printer::instance()->text("ok");
  Printer::instance()->text("**open");
  // The log is appended to. Two calls give two "Inside" lines, followed by the unmatched-markdown
  // message for "**open".
  std::string log = testsupport::ReadFile(env.Path("usbprinter_log.txt"));
  EXPECT_NE(log.find("Inside Printer::text\nInside Printer::text\n"
                     "Printer::text- Unmatched characters in markdown string\n"),
            std::string::npos)
      << log;
}

// The printer's own log follows no link: a usbprinter_log.txt that points
// at another file leaves that file as it was, at start-up and on each write.
TEST(DirectUsbPrinterLog, ALinkInItsPlaceIsLeftUntouched) {
  AgentEnvironment env;
  const std::string kPrecious = "the shop's ledger\n";
  env.WriteFile("elsewhere/victim.txt", kPrecious);
  ASSERT_EQ(chmod(env.Path("elsewhere/victim.txt").c_str(), 0644), 0);
  // The link is in place before create, so both the start-up log writes and the later write from
  // text meet it.
  ASSERT_EQ(symlink(env.Path("elsewhere/victim.txt").c_str(),
                    env.Path("usbprinter_log.txt").c_str()),
            0);
  Printer::create(0xFFFF, 0xFFFE);
  ASSERT_NE(Printer::instance(), nullptr);
  Printer::instance()->text("**open");
  Printer::release();
  EXPECT_EQ(testsupport::ReadFile(env.Path("elsewhere/victim.txt")), kPrecious);
  struct stat st {};
  ASSERT_EQ(stat(env.Path("elsewhere/victim.txt").c_str(), &st), 0);
  // The target keeps both its content and its permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(DirectUsbPrinter, ShortTransferStillCountsAsPrinted) {
  // The hook reports one byte fewer than was sent, and text still returns true.
  Printer::SetTransferHook([](const std::string& bytes) { return int(bytes.size()) - 1; });
  EXPECT_TRUE(Printer::instance()->text("abc"));
}

TEST(DirectUsbPrinterStartUp, AbsentDeviceLeavesThePrinterClosed) {
  AgentEnvironment env;
  // Nothing has vid 0xFFFF and pid 0xFFFE, so an instance is created while the device stays closed
  // and not found.
  Printer::create(0xFFFF, 0xFFFE);
  ASSERT_NE(Printer::instance(), nullptr);
  EXPECT_FALSE(Printer::isOpen());
  EXPECT_FALSE(Printer::found());
  std::string log = testsupport::ReadFile(env.Path("usbprinter_log.txt"));
  // Without USB support in this sandbox libusb may not start at all.
  if (log.rfind("Init Error - ", 0) != 0) {
    // When libusb does start, the log begins with the device count, records the requested pair in
    // decimal, and shows both open attempts failing.
    EXPECT_EQ(log.rfind("Number of devices found - ", 0), 0u) << log;
    EXPECT_NE(log.find("first=65535 , second=65534\n"), std::string::npos) << log;
    EXPECT_NE(log.find("printer NULL - trying libusb_open_device_with_vid_pid \n"
                       "printer is again NULL Cannot open device\n"),
              std::string::npos)
        << log;
  }
  // A second create keeps the first printer (and writes no new log).
  Printer* first = Printer::instance();
  // The second create keeps the first instance and leaves the log unchanged.
  Printer::create(1, 2);
  EXPECT_EQ(Printer::instance(), first);
  EXPECT_EQ(testsupport::ReadFile(env.Path("usbprinter_log.txt")), log);
  // Without a device a write transfers nothing and says so.
  testing::internal::CaptureStdout();
  Printer::instance()->write("abc");
  // gtest's stdout capture shows that the write reports its failure on standard output, with no
  // newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Write Error");
  Printer::release();
  // After release, instance returns null again.
  EXPECT_EQ(Printer::instance(), nullptr);
}

}  // namespace
