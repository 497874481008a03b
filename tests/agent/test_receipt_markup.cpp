// The receipt markup: lines and tail, line prefixes, alignment and the bytes
// of a line.
#include "ReceiptMarkup.h"

#include <gtest/gtest.h>

using namespace receipt;

namespace {

// Each "</line>" ends one line, and whatever comes after the last one is the tail. "x</line" has
// no ">", so the whole of it stays tail.
TEST(ReceiptMarkup, SplitsLinesAndTail) {
  struct {
    const char* markup;
    std::vector<std::string> lines;
    const char* tail;
  } cases[] = {
      {"a</line>b</line>rest", {"a", "b"}, "rest"},
      {"a</line></line>", {"a", ""}, ""},  // an empty line
      {"no line at all", {}, "no line at all"},
      {"", {}, ""},
      {"x</line", {}, "x</line"},
  };
  for (const auto& c : cases) {
    Markup m = SplitMarkup(c.markup);
    EXPECT_EQ(m.lines, c.lines) << c.markup;
    EXPECT_EQ(m.tail, c.tail) << c.markup;
  }
}

// Only an exact lowercase prefix at index 0 counts: "<b>", "<c>", "<r>", "<bc>" or "<br>".
// Anything else, including "<B>" or an unclosed "<b", is kept as text.
TEST(ReceiptMarkup, PrefixesCountOnlyAtTheStartOfALine) {
  struct {
    const char* line;
    bool bold;
    Align align;
    const char* text;
  } cases[] = {
      {"<bc>Total", true, Align::Centre, "Total"},
      {"<b>Total", true, Align::None, "Total"},
      {"<c>Total", false, Align::Centre, "Total"},
      {"<br>Total", true, Align::Right, "Total"},
      {"<r>Total", false, Align::Right, "Total"},
      {"Total", false, Align::None, "Total"},
      // A prefix further in is text: the line is neither bold nor shortened.
      {"x<b>Total", false, Align::None, "x<b>Total"},
      {"Sum <c>", false, Align::None, "Sum <c>"},
      {"b>Total", false, Align::None, "b>Total"},
      {"<B>Total", false, Align::None, "<B>Total"},
      {"<b", false, Align::None, "<b"},
  };
  for (const auto& c : cases) {
    LineFormat f = ParseLine(c.line);
    EXPECT_EQ(f.bold, c.bold) << c.line;
    EXPECT_EQ(f.align, c.align) << c.line;
    EXPECT_EQ(f.text, c.text) << c.line;
  }
}

// Centring pads with (width - length) / 2 blanks, rounded down: at width 9, "Hello!" gets 1 blank.
// Right alignment first trims trailing white space and then pads to the width: 48 - 6 = 42. Text
// longer than the width is cut to the width. A width of 0 or less empties aligned text, and
// Align::None leaves the text untouched.
TEST(ReceiptMarkup, AlignsWithinTheLineWidth) {
  struct {
    const char* text;
    Align align;
    int32_t width;
    std::string expected;
  } cases[] = {
      {"Hello", Align::Centre, 48, std::string(21, ' ') + "Hello"},
      {"Hello!", Align::Centre, 9, " Hello!"},  // rounded down, nothing behind
      {"Hello!  ", Align::Right, 48, std::string(42, ' ') + "Hello!"},
      {"Hello", Align::Right, 5, "Hello"},
      {"Hello world", Align::Centre, 5, "Hello"},
      {"Hello world", Align::Right, 5, "Hello"},
      {"Hello", Align::Centre, 0, ""},
      {"Hello", Align::Right, -3, ""},
      {"Hello", Align::None, 0, "Hello"},
      {"  Hello \t\r\n", Align::None, 3, "  Hello \t\r\n"},
      {" \t ", Align::Right, 4, "    "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlignText(c.text, c.align, c.width), c.expected)
        << "'" << c.text << "' width " << c.width;
  }
}

TEST(ReceiptMarkup, RightTrimRemovesTrailingWhiteSpaceOnly) {
  // All six kinds of trailing white space go, but blanks between words stay.
  std::string s = " a b \t\n\v\f\r";
  RightTrim(&s);
  EXPECT_EQ(s, " a b");
  std::string blank = " \r\n";
  RightTrim(&blank);
  EXPECT_EQ(blank, "");
}

// On a bold line, bold-off (argument 0x30) and the feed command replace the CRLF. Other lines end
// with CRLF, and an empty line is just CRLF.
TEST(ReceiptMarkup, LineBytes) {
  const std::string bold = "\x1B\x45\x01";
  const std::string boldOff = "\x1B\x45\x30";
  const std::string feed = "\x1B\x64\x01";
  // A bold centred 5-byte text at 48 characters.
  EXPECT_EQ(FormatLine("<bc>Hello", 48, true), bold + std::string(21, ' ') + "Hello" + boldOff + feed);
  EXPECT_EQ(FormatLine("<r>Hello!  ", 48, true), std::string(42, ' ') + "Hello!\r\n");
  EXPECT_EQ(FormatLine("", 48, true), "\r\n");
  // A plain line of any length goes out whole.
  std::string longText(100, 'x');
  EXPECT_EQ(FormatLine(longText, 48, true), longText + "\r\n");
  // Without line ends (the library feeds by itself).
  EXPECT_EQ(FormatLine("<b>Hi", 48, false), bold + "Hi" + boldOff);
  EXPECT_EQ(FormatLine("Hi", 48, false), "Hi");
}

TEST(ReceiptMarkup, QrTextIsTheTailBeforeItsClosingTag) {
  std::string text;
  // The text runs up to the closing tag and keeps the opening tag. Nothing after the closing tag
  // is returned. Without a closing tag the call returns false.
  EXPECT_TRUE(QrText("<QRCODE>https://x.example/1</QRCODE>after", &text));
  EXPECT_EQ(text, "<QRCODE>https://x.example/1");  // the opening tag stays
  EXPECT_TRUE(QrText("</QRCODE>", &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(QrText("<QRCODE>no end", &text));
}

}  // namespace
