// The hexadecimal recorder: its text, read back by xxd, gives the bytes.
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukHexCmdGeneratorIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace porttest;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {

// Copies the recorder's text by pointer and length. A handle with no recorder buffer gives a null
// pointer and so an empty string. The length does not count the closing NUL.
std::string Text(LyrHandle h) {
  const uint8_t* p = Lyr_Port_GetHexCmdGeneratorDataPointer(h);
  return p ? std::string(reinterpret_cast<const char*>(p), Lyr_Port_GetHexCmdGeneratorDataLength(h))
           : std::string();
}

// Splits on CR LF. Every write ends its own line, so text after the last CR LF is reported as an
// error. Example: "1B 40 \r\n\r\n" gives "1B 40 " and "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

TEST(HexRecorder, XxdTurnsTheTextBackIntoTheWrittenBytes) {
  // The empty write must still produce a line of its own, so four writes give four lines.
  const std::vector<Bytes> writes = {{0x1B, 0x40}, Pattern(256), {}, {0x0A, 0x0D, 0x00, 0xFF}};
  LyrHandle h = Lyr_Port_OpenHexCmdGenerator(65536);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleRef(h)->config.portKind, PortKind_HexCmdGenerator);
  Bytes all;
  for (const Bytes& w : writes) {
    EXPECT_EQ(Lyr_Port_Write(h, DataOf(w), int32_t(w.size()), 0), int32_t(w.size()));
    all.insert(all.end(), w.begin(), w.end());
  }
  const std::string text = Text(h);
  EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataPointer(h)[text.size()], 0);  // NUL, not counted

  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), writes.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each byte is written as two upper-case hex digits and a space, so a line holds 3 characters
    // per byte: 256 bytes give 768.
    EXPECT_EQ(lines[i].size(), 3 * writes[i].size()) << i;
    EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF "), std::string::npos) << lines[i];
  }

  TempDir dir;
  std::ofstream(dir / "rec.txt", std::ios::binary) << text;
  int status = -1;
  // xxd -r -p reads plain hex and skips spaces and line breaks. The lines joined together must
  // therefore decode to all written bytes, in order.
  std::string decoded = RunCommand("xxd -r -p '" + (dir / "rec.txt") + "'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), all);
  Lyr_Port_Close(h);
}

TEST(HexRecorder, LinesAreAsInTheWorkedExample) {
  // The port description's example: 1B 40 gives "1B 40 " and CR LF; a write
  // of no bytes gives CR LF alone.
  ZukHexCmdGeneratorIO io(64);
  const Bytes init = {0x1B, 0x40};
  EXPECT_EQ(io.Write(init.data(), 2, 0), 2);
  EXPECT_EQ(io.Write(init.data(), 0, 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(io.GetDataPointer())), "1B 40 \r\n\r\n");
  // 10 characters: "1B 40 " is 6, plus two CR LF pairs; the closing NUL is not counted.
  EXPECT_EQ(io.GetDataLength(), 10u);
}

TEST(HexRecorder, WriteNeedsThreeCharactersPerByteAndThreeMore) {
  struct Case {
    const char* source;
    uint32_t capacity;
    int length;
    int result;
    uint32_t stored;
  } cases[] = {
      // The port description's edge cases for capacity 10.
      {"3 bytes need 12", 10, 3, -1, 0},
      {"2 bytes need 9", 10, 2, 2, 8},
      {"exactly full, NUL included", 9, 2, 2, 8},
      {"one short", 8, 2, -1, 0},
  };
  // Each write needs 3 characters per byte plus CR LF and a NUL. Worked: 3 bytes need 12, which is
  // over 10, so the write is refused and nothing is stored. 2 bytes need 9, which fits 10 or
  // exactly 9, and 8 are stored. Capacity 8 is one short.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ZukHexCmdGeneratorIO io(c.capacity);
    const Bytes data = Pattern(size_t(c.length));
    EXPECT_EQ(io.Write(data.data(), c.length, 0), c.result);
    EXPECT_EQ(io.GetDataLength(), c.stored);
  }
}

TEST(HexRecorder, HugeWriteIsRefusedWithoutWrapping) {
  // 3 * 0x55555555 + 3 wraps to 2 in 32-bit arithmetic.
  ZukHexCmdGeneratorIO io(100);
  uint8_t one = 0x41;
  // BaseWrite is called directly with a huge count but only one real byte. The size check alone
  // must refuse the write, before any byte is read, and leave the length at 0.
  EXPECT_EQ(io.BaseWrite(&one, 0x55555555, 0), -1);
  EXPECT_EQ(io.GetDataLength(), 0u);
}

TEST(HexRecorder, StartsWithAClearedBuffer) {
  LyrHandle h = Lyr_Port_OpenHexCmdGenerator(256);
  ASSERT_NE(h, nullptr);
  const uint8_t* p = Lyr_Port_GetHexCmdGeneratorDataPointer(h);
  ASSERT_NE(p, nullptr);
  // The whole capacity, not just the first byte, must read as zero straight after opening.
  EXPECT_EQ(Bytes(p, p + 256), Bytes(256, 0));
  EXPECT_EQ(Text(h), "");
  Lyr_Port_Close(h);
}

TEST(HexRecorder, WriteStringAddsALineWhenItFits) {
  struct Case {
    const char* source;
    uint32_t capacity;
    const char* text;
    int result;
    const char* recorded;
  } cases[] = {
      {"text, CR LF and NUL fill the buffer", 8, "HELLO", 5, "HELLO\r\n"},
      {"one byte more does not fit", 8, "HELLO!", -1, ""},
      {"empty text is an empty line", 3, "", 0, "\r\n"},
      {"null text", 64, nullptr, -1, ""},
  };
  // A string needs its text plus CR LF plus the NUL. "HELLO" takes 5 + 2 + 1 = 8 and fits capacity
  // 8; "HELLO!" needs 9 and is refused. Empty text needs 3. Null text gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    LyrHandle h = Lyr_Port_OpenHexCmdGenerator(c.capacity);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(h, c.text), c.result);
    EXPECT_EQ(Text(h), c.recorded);
    Lyr_Port_Close(h);
  }
}

TEST(HexRecorder, StringsAndWritesMakeOneLineEachAndClearStartsOver) {
  LyrHandle h = Lyr_Port_OpenHexCmdGenerator(128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(h, "; init"), 6);
  const Bytes init = {0x1B, 0x40};
  EXPECT_EQ(Lyr_Port_Write(h, init.data(), 2, 0), 2);
  EXPECT_EQ(Text(h), "; init\r\n1B 40 \r\n");
  // Clearing keeps the same buffer: the pointer taken before the clear is compared afterwards, and
  // the new text starts again at offset 0.
  const uint8_t* before = Lyr_Port_GetHexCmdGeneratorDataPointer(h);
  EXPECT_EQ(Lyr_Port_ClearHexCmdGeneratorData(h), 1);
  EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(h, "x"), 1);
  EXPECT_EQ(Lyr_Port_GetHexCmdGeneratorDataPointer(h), before);
  EXPECT_EQ(Text(h), "x\r\n");
  // A null handle and a closed handle are both refused with -1.
  EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(nullptr, "x"), -1);
  Lyr_Port_Close(h);
  EXPECT_EQ(Lyr_Port_WriteHexCmdGeneratorString(h, "x"), -1);
}

}  // namespace
