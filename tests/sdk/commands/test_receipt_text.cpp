// Receipt text in each printer character set against the iconv program's
// own conversion of the same UTF-16LE bytes, and the refusal of characters
// a set cannot hold.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CommandTestUtil.h"
#include "TestSupport.h"
#include "commands/ConvertWideStringToCharset.h"
#include "slipforge.h"

using namespace commandtest;

namespace {

using PrintFunction = int32_t (*)(LyrHandle, const LyrWChar*);

struct Charset {
  const char* name;  // as iconv knows it
  PrintFunction print;
  std::u16string mixed;    // Latin, CJK and symbols the set holds
  std::u16string foreign;  // with a character it does not hold
};

const Charset kCharsets[] = {
    {"GBK", Lyr_Pos_PrintTextInGBK, u"Total 合计 ￥12.50 — 谢谢惠顾！①※€°", u"Total 한"},
    {"BIG5", Lyr_Pos_PrintTextInBIG5, u"Total 合計 NT$120 — 謝謝惠顧！※°€", u"Total 한"},
    {"SHIFT-JIS", Lyr_Pos_PrintTextInShiftJIS,
     u"Total 合計 ￥1,200 ありがとうございました！※〒カタカナ―", u"Total 한"},
    {"EUC-KR", Lyr_Pos_PrintTextInEUCKR, u"Total 합계 12,000원 ― 감사합니다! ※①° 中文",
     u"Total \U0001F600"},
    // Characters outside the first plane arrive as surrogate pairs.
    {"UTF-8", Lyr_Pos_PrintTextInUTF8, u"Total 合计 ¥12.50 — 감사 ありがとう €→✓ \U0001F600",
     u"Total \xD800"},
};

void PrintTo(const Charset& c, std::ostream* os) { *os << c.name; }

Bytes IconvProgram(const std::u16string& text, const char* charset, int* status) {
  testsupport::TempDir dir;
  {
    std::ofstream out(dir / "in.txt", std::ios::binary);
    for (char16_t unit : text) out.put(char(unit & 0xFF)).put(char(unit >> 8));
  }
  const std::string converted = testsupport::RunCommand(
      std::string("iconv -f UTF-16LE -t ") + charset + " '" + (dir / "in.txt") + "' 2>/dev/null",
      status);
  return Bytes(converted.begin(), converted.end());
}

class ReceiptText : public testing::TestWithParam<Charset> {};

TEST_P(ReceiptText, MatchesTheIconvProgram) {
  const Charset& c = GetParam();
  int status = -1;
  const Bytes expected = IconvProgram(c.mixed, c.name, &status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(expected.size(), c.mixed.size());  // the multi-byte characters did widen
  MemoryPort port;
  EXPECT_EQ(c.print(port.get(), c.mixed.c_str()), 1);
  EXPECT_EQ(ToHex(port.Written()), ToHex(expected));
}

TEST_P(ReceiptText, ForeignCharacterFailsWithTheDiagnosticLine) {
  const Charset& c = GetParam();
  int status = -1;
  IconvProgram(c.foreign, c.name, &status);
  ASSERT_NE(status, 0) << "the iconv program converted it";
  MemoryPort port;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.print(port.get(), c.foreign.c_str()), 0);
  const std::string line = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(port.Written().empty());
  // A lone surrogate at the end is incomplete input; the others are
  // illegal sequences.
  const int error = c.foreign.back() == 0xD800 ? EINVAL : EILSEQ;
  EXPECT_EQ(line, std::string("iconv failed to convert str from UTF-16LE to ") + c.name +
                      ". errno " + std::to_string(error) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Charsets, ReceiptText, testing::ValuesIn(kCharsets),
                         [](const testing::TestParamInfo<Charset>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(ReceiptEmptyText, IsOneEmptyWrite) {
  MemoryPort port;
  EXPECT_EQ(Lyr_Pos_PrintTextInGBK(port.get(), u""), 1);
  EXPECT_TRUE(port.Written().empty());
}

// The copy that page and label text use: zero-terminated, freed by the
// caller; null for what does not convert.
TEST(ConvertWideStringToCharset, GivesAZeroTerminatedCopy) {
  char* gbk = ConvertWideStringToCharset(u"中文A", "GBK");
  ASSERT_NE(gbk, nullptr);
  EXPECT_EQ(std::string(gbk),
            "\xD6\xD0\xCE\xC4"
            "A");
  std::free(gbk);

  testing::internal::CaptureStdout();
  EXPECT_EQ(ConvertWideStringToCharset(u"한", "GBK"), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ConvertWideStringToCharset(nullptr, "GBK"), nullptr);
  EXPECT_EQ(ConvertWideStringToCharset(u"A", "NO-SUCH-CHARSET"), nullptr);
  EXPECT_EQ(DuplicateString(nullptr), nullptr);
}

}  // namespace
