// Diagnostic logging, the text conversions and the version text.
#include "TestSupport.h"
#include "log/DiagnosticLog.h"
#include "log/TextConversion.h"
#include "port/ZukComIO_win.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testsupport::DebugCapture;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// True when text matches the pattern, where '#' stands for one digit.
bool MatchesDigits(const std::string& text, const std::string& pattern) {
  // Lengths must match first, so a pattern never matches a longer or shorter text.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast to unsigned char keeps isdigit defined for bytes above 127, which are negative
    // where char is signed.
    if (pattern[i] == '#' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
      return false;
  }
  return true;
}

// Splits on '\n' with getline, which drops each newline. Text that ends in a newline yields no
// empty last line, which the count of 400 below depends on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) out.push_back(line);
  return out;
}

TEST(Version, Text) { EXPECT_STREQ(Lyr_Library_Version(), "1.0.8.20221107"); }

// The two clocks are read a moment apart, so the millisecond reading in seconds may differ from
// time() by one either way.
TEST(Clock, MillisecondsSince1970) {
  uint64_t ms = GetTimeMilliseconds();
  uint64_t s = uint64_t(time(nullptr));
  EXPECT_LE(ms / 1000, s + 1);
  EXPECT_GE(ms / 1000 + 1, s);
}

// AppendLogLine creates each missing folder of the path, then writes a stamp of date, time and
// three more digits, the prefix, the formatted text and the suffix, in that order. The suffix
// lands after the text's own CRLF.
TEST(LogLines, PrefixFormatAndCreatedFolders) {
  TempDir dir;
  std::string folder = dir / "a/b/print.logs";  // a dot in the last component is still a folder
  ASSERT_TRUE(AppendLogLine(folder.c_str(), "log.txt", "[p] ", " [s]", "value %d\r\n", 42));
  std::string text = ReadFile(folder + "/log.txt");
  EXPECT_TRUE(MatchesDigits(text, "####-##-## ##:##:## ### [p] value 42\r\n [s]")) << text;
}

// With an empty prefix and suffix, 2000 formatted characters leave exactly 1023 bytes in the file.
TEST(LogLines, LongTextIsCutTo1023Characters) {
  TempDir dir;
  std::string big(2000, 'x');
  ASSERT_TRUE(AppendLogLine(dir.path().c_str(), "log.txt", "", "", "%s", big.c_str()));
  EXPECT_EQ(ReadFile(dir / "log.txt").size(), 1023u);
}

// WriteLogLine refuses a null or empty path and empty text. Unlike AppendLogLine, it creates no
// folders, so a path through a missing folder fails.
TEST(LogLines, WriteLogLineRefusesMissingPathOrText) {
  TempDir dir;
  EXPECT_FALSE(WriteLogLine(nullptr, "x"));
  EXPECT_FALSE(WriteLogLine("", "x"));
  EXPECT_FALSE(WriteLogLine((dir / "f").c_str(), ""));
  EXPECT_FALSE(WriteLogLine((dir / "no/such/folder/f").c_str(), "x"));
  EXPECT_TRUE(WriteLogLine((dir / "f").c_str(), "x"));
}

// Appends from many threads and from another process never interleave.
TEST(LogLines, ConcurrentAppendsStayWhole) {
  TempDir dir;
  std::string path = dir / "shared.txt";
  const std::string a(900, 'a'), b(900, 'b');
  // The child writes 200 lines of b and leaves through _exit, which runs none of the parent's exit
  // handlers. Four threads write 50 lines of a each, giving 400 lines of 901 bytes in all.
  pid_t child = fork();
  if (child == 0) {
    for (int i = 0; i < 200; ++i) WriteLogLine(path.c_str(), (b + "\n").c_str());
    _exit(0);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) WriteLogLine(path.c_str(), (a + "\n").c_str());
    });
  for (auto& t : threads) t.join();
  int status = 0;
  waitpid(child, &status, 0);
  auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 400u);
  // A line that mixes a and b, or is cut short, matches neither and fails.
  for (auto& l : lines) EXPECT_TRUE(l == a || l == b);
}

// The file name is log-, eight digits, a dash, nine digits and .txt. Setting a null folder turns
// logging off, and later writes leave the file as it was.
TEST(PortLog, SetLogFileNamesTheFileFromTheLocalTime) {
  ZukComIO_win port;
  EXPECT_FALSE(port.IsLogEnabled());
  TempDir dir;
  port.SetLogFile(dir.path().c_str());
  EXPECT_TRUE(port.IsLogEnabled());
  EXPECT_STREQ(port.LogDirectory(), dir.path().c_str());
  EXPECT_TRUE(MatchesDigits(port.LogFileName(), "log-########-#########.txt"))
      << port.LogFileName();
  port.WriteLog("Closed\r\n");
  std::string text = ReadFile(dir / port.LogFileName());
  // The file may hold more before the text, so only its last 8 bytes are checked.
  EXPECT_TRUE(text.size() > 8 && text.compare(text.size() - 8, 8, "Closed\r\n") == 0) << text;
  port.SetLogFile(nullptr);
  EXPECT_FALSE(port.IsLogEnabled());
  port.WriteLog("more\r\n");
  EXPECT_EQ(ReadFile(dir / port.LogFileName()), text);
}

// DebugPrintW writes its tag and then the formatted text, with nothing between them.
TEST(PortLog, DebugOutputGoesToTheSink) {
  DebugCapture capture;
  DebugPrintf("ZukTcpClientIO_win socket_send: send failed with error: %d\n", 32);
  DebugPrintW("[zukusbview]", "%s", "device");
  EXPECT_EQ(capture.Text(),
            "ZukTcpClientIO_win socket_send: send failed with error: 32\n[zukusbview]device");
}

// The library log folder is process-wide state, so the test clears it both before and after. It
// ends with debug and file logging switched on.
TEST(LibraryLogDir, SetAndDisable) {
  char dir[64];
  Lyr_Logger_SetDebugLogToDir(nullptr);
  EXPECT_FALSE(GetLibraryDebugLogDir(dir, sizeof dir));
  Lyr_Logger_SetDebugLogToDir("/tmp/slipforge-logs");
  ASSERT_TRUE(GetLibraryDebugLogDir(dir, sizeof dir));
  EXPECT_STREQ(dir, "/tmp/slipforge-logs");
  Lyr_Logger_SetDebugLogToDir(nullptr);
  EXPECT_FALSE(GetLibraryDebugLogDir(dir, sizeof dir));
  Lyr_Logger_SetDebugEnabled(1);
  Lyr_Logger_SetLogToFile(1);
}

// Each row goes to UTF-16 and back. The last row's code point lies above U+FFFF and takes two
// units. Both results must be released with std::free.
TEST(TextConversion, Utf8AndUtf16BothWays) {
  struct Row {
    const char* narrow;
    std::u16string wide;
  } rows[] = {
      {"", u""},
      {"COM3", u"COM3"},
      {"caf\xc3\xa9 \xe6\x89\x93\xe5\x8d\xb0", u"caf\u00e9 \u6253\u5370"},
      {"\xf0\x9f\x96\xa8", u"\U0001F5A8"},  // outside the BMP: a surrogate pair
  };
  for (const Row& row : rows) {
    char16_t* wide = ConvertToWideString(row.narrow);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), row.wide) << row.narrow;
    char* back = ConvertToMultiByteString(wide);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, row.narrow);
    std::free(wide);
    std::free(back);
  }
  EXPECT_EQ(ConvertToWideString(nullptr), nullptr);
  EXPECT_EQ(ConvertToMultiByteString(nullptr), nullptr);
}

TEST(TextConversion, InvalidInputFallsBackToBytes) {
  // A byte that is not valid UTF-8 does not fail the conversion: it becomes the unit of the same
  // value, so 0xFF turns into U+00FF.
  char16_t* wide = ConvertToWideString("A\xff" "B");
  EXPECT_EQ(std::u16string(wide), std::u16string(u"A\u00ffB")) << "each byte widened";
  std::free(wide);
  const char16_t lone[] = {u'A', 0xD800, u'B', 0};  // unpaired surrogate
  char* narrow = ConvertToMultiByteString(lone);
  ASSERT_NE(narrow, nullptr);
  // 0xD800 has a low byte of 0, so the result holds an embedded zero. That is why it is compared
  // with memcmp over 4 bytes.
  EXPECT_EQ(0, std::memcmp(narrow, "A\0B", 4)) << "the low byte of each unit";
  std::free(narrow);
}

}  // namespace
