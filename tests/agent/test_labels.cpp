// Barcode labels through libPOS_SDK.so, loaded by name, onto a pty that
// plays the label printer at COM5.
#include "AgentTestSupport.h"
#include "BarcodeLabel.h"
#include "PosSdkBinding.h"
#include "PrintJob.h"
#include "SocatPty.h"
#include "possdk/PosSdkEntryPoints.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using agenttest::AgentEnvironment;

namespace {

// Every label starts with this page setup and, for content "8901234", this barcode command. The
// text commands are placed around them.
const char kPage[] = "CLS\r\nSIZE 100 mm,30 mm\r\nCOUNTRY 001\r\n";
const char kBarcode[] = "BARCODE 40,50,\"128\",90,1,0,3,8,\"8901234\"\r\n";

// Each test gets a pty linked at dev/ttyS4 inside the environment. That is where the label port
// opens.
class LabelPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer.ok());
    ASSERT_TRUE(agenttest::MakeLink(printer.PortPath(), env.Path("dev/ttyS4")));
  }

  void Label(const std::string& item, const std::string& sku, const std::string& mrp,
             const std::string& content, int32_t copies) {
    // The label is printed while holding PrintLock, like every other print job in these tests.
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    PrintBarcodeLabel(item, sku, mrp, content, copies);
  }

  // Exactly the expected text, and nothing after it.
  void ExpectPrinted(const std::string& expected) {
    testsupport::Bytes got = printer.ReadFar(expected.size());
    EXPECT_EQ(std::string(got.begin(), got.end()), expected);
    // A one-byte read with a 200 ms wait must come back empty, so nothing follows the expected
    // text.
    EXPECT_TRUE(printer.ReadFar(1, 200).empty());
  }

  AgentEnvironment env;
  testsupport::SocatPty printer;
};

TEST_F(LabelPrinter, FullLabel) {
  ASSERT_TRUE(LoadPosSdk());
  Label("Tea 250g", "SKU-7", "99.50", "8901234", 2);
  // The item line is drawn at y 0, the barcode after it, then the SKU and price line at y 150.
  // PRINT 1,2 carries copies = 2.
  ExpectPrinted(std::string(kPage) + "TEXT 10,0,\"1\",0,1,1,\"Tea 250g\"\r\n" + kBarcode +
                "TEXT 10,150,\"1\",0,1,1,\"SKU-7 MRP 99.50\"\r\n" + "PRINT 1,2\r\n");
  EXPECT_TRUE(env.messages.Texts().empty());
}

TEST_F(LabelPrinter, SecondLineFromSkuAndPrice) {
  ASSERT_TRUE(LoadPosSdk());
  struct {
    const char* sku;
    const char* mrp;
    const char* line;  // null: no second line
  } cases[] = {
      {"S1", "", "TEXT 10,150,\"1\",0,1,1,\"S1\"\r\n"},
      {"", "12", "TEXT 10,150,\"1\",0,1,1,\" MRP 12\"\r\n"},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    Label("", c.sku, c.mrp, "8901234", 1);
    ExpectPrinted(std::string(kPage) + kBarcode + (c.line ? c.line : "") + "PRINT 1,1\r\n");
  }
}

TEST_F(LabelPrinter, QuotesAreEscapedAndLineBreaksRefused) {
  ASSERT_TRUE(LoadPosSdk());
  Label("5\" pipe", "", "", "8901234", 1);
  // A double quote inside the text is written as \["].
  ExpectPrinted(std::string(kPage) + "TEXT 10,0,\"1\",0,1,1,\"5\\[\"] pipe\"\r\n" + kBarcode +
                "PRINT 1,1\r\n");
  // A line break would start a command of its own: the text is refused, and
  // as the last drawing it keeps the label from printing.
  Label("", "S1\r\nPRINT 1,99", "", "8901234", 1);
  ExpectPrinted(std::string(kPage) + kBarcode);
}

TEST_F(LabelPrinter, CopiesBelowOneAreRefusedByTheLibrary) {
  ASSERT_TRUE(LoadPosSdk());
  // Zero copies: PRINT is refused, but the page setup and the barcode have already been sent.
  Label("", "", "", "8901234", 0);
  ExpectPrinted(std::string(kPage) + kBarcode);
}

TEST_F(LabelPrinter, PortThatFailsIsRetriedOnEveryLabel) {
  // The link is removed before loading, so opening the port fails at load time, shows one message
  // and leaves the handle at -1.
  ASSERT_EQ(unlink(env.Path("dev/ttyS4").c_str()), 0);
  ASSERT_TRUE(LoadPosSdk());
  EXPECT_EQ(env.messages.Texts(),
            std::vector<std::string>{"Open Printer failed. Check Printer connection!!"});
  EXPECT_EQ(LabelPortHandle(), -1);
  // The label tries to open the port again, fails with the same message, then reports "Printer not
  // connected" and prints nothing.
  Label("a", "b", "c", "d", 1);
  EXPECT_EQ(env.messages.Texts(),
            (std::vector<std::string>{"Open Printer failed. Check Printer connection!!",
                                      "Open Printer failed. Check Printer connection!!",
                                      "Printer not connected"}));
  // The printer appears: the next label opens it.
  ASSERT_TRUE(agenttest::MakeLink(printer.PortPath(), env.Path("dev/ttyS4")));
  // Once the link is back, this label opens the port and prints.
  Label("", "", "", "8901234", 1);
  ExpectPrinted(std::string(kPage) + kBarcode + "PRINT 1,1\r\n");
}

TEST_F(LabelPrinter, ClosedAtShutdown) {
  ASSERT_TRUE(LoadPosSdk());
  int32_t port = LabelPortHandle();
  ASSERT_GE(port, 0);
  // After closing, the old handle is reported as not open.
  ClosePosSdkPort();
  EXPECT_EQ(PosSdk().clearBuff(port), POS_ERROR_NOT_OPEN);
}

TEST(LabelLibrary, MissingEntryPointLeavesItUnbound) {
  AgentEnvironment env;
  // This library lacks an entry point, so binding returns -1. The failed load shows "Dll file
  // Missing", and a later label shows "Printer not connected".
  SetPosSdkLibraryName(KELVANE_POS_SDK_MISSING_ENTRY);
  EXPECT_EQ(BindPosSdk(), -1);
  EXPECT_FALSE(LoadPosSdk());
  EXPECT_FALSE(PosSdkBound());
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Dll file Missing"});
  {
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    PrintBarcodeLabel("a", "b", "c", "d", 1);
  }
  EXPECT_EQ(env.messages.Texts(),
            (std::vector<std::string>{"Dll file Missing", "Printer not connected"}));
  ClosePosSdkPort();  // does nothing unbound
}

TEST(LabelLibrary, MissingLibraryLeavesItUnbound) {
  AgentEnvironment env;
  SetPosSdkLibraryName("libPOS_SDK_not_here.so");
  EXPECT_FALSE(LoadPosSdk());
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Dll file Missing"});
}

TEST(LabelLibrary, LoadsByName) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer build skips this test because its dlopen does not find the library by its bare
  // name.
  GTEST_SKIP() << "AddressSanitizer's dlopen does not search the program's run path";
#endif
  AgentEnvironment env;
  SetPosSdkLibraryName("libPOS_SDK.so");
  EXPECT_EQ(BindPosSdk(), 0);
}

TEST(LabelLibrary, ExportsEveryEntryPoint) {
  void* module = dlopen(KELVANE_POS_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  int count = 0;
// POS_SDK_ENTRY_POINTS calls the first macro for each entry point to check and the second for the
// rest, which are ignored here. The count must equal the number of entry points the list checks.
#define POS_CHECK(name)                                        \
  EXPECT_NE(dlsym(module, #name), nullptr) << #name;           \
  ++count;
#define POS_AGAIN(name)
  POS_SDK_ENTRY_POINTS(POS_CHECK, POS_AGAIN)
#undef POS_CHECK
#undef POS_AGAIN
  EXPECT_EQ(count, 59);
  // The ones this library does not carry out say so.
  auto cut = reinterpret_cast<int32_t (*)()>(dlsym(module, "POS_Control_CutPaper"));
  EXPECT_EQ(cut(), POS_ERROR_UNSUPPORTED);
  dlclose(module);
}

TEST(LabelLibrary, RefusesWhatTsplCannotCarry) {
  AgentEnvironment env;
  ASSERT_EQ(BindPosSdk(), 0);
  const PosSdkFunctions& f = PosSdk();
  // Argument checks, one per line: an unknown port type, a null port name, handle 7 which was
  // never opened, text containing a line break, an unknown charset name and a negative copy count.
  EXPECT_EQ(f.openA("COM5", 1003, 0, ""), POS_ERROR_ARGUMENT);
  EXPECT_EQ(f.openA(nullptr, POS_PORT_SERIAL, 0, ""), POS_ERROR_ARGUMENT);
  EXPECT_EQ(f.clearBuff(7), POS_ERROR_NOT_OPEN);
  EXPECT_EQ(f.drawText(0, 1, 1, 1, 1, 1, 0, "a\nb"), POS_ERROR_ARGUMENT);
  EXPECT_EQ(f.setCharsetName(0, "Klingon"), POS_ERROR_ARGUMENT);
  EXPECT_EQ(f.print51(0, 1, -1), POS_ERROR_ARGUMENT);
}

}  // namespace
