/*
 * Splits request markup into lines and a tail, reads each line's prefix, aligns and frames its
 * text with the command bytes, and takes the QR text from the tail.
 */
#include "ReceiptMarkup.h"

namespace receipt {

const std::string kBoldOn("\x1B\x45\x01", 3);
const std::string kBoldOff("\x1B\x45\x30", 3);
const std::string kFeedOneLine("\x1B\x64\x01", 3);
const std::string kLineEnd("\r\n", 2);
const std::string kInitialise("\x1B\x40", 2);
const std::string kCut("\x1B\x40\x1D\x56\x42\x1F", 6);
const std::string kDrawerPulse("\x1B\x70\x30\x19\xFA", 5);

namespace {

const char kLineTag[] = "</line>";
const char kQrTag[] = "</QRCODE>";

}  // namespace

Markup SplitMarkup(const std::string& markup) {
  Markup m;
  size_t start = 0;
  for (;;) {
    size_t end = markup.find(kLineTag, start);
    if (end == std::string::npos) break;
    m.lines.push_back(markup.substr(start, end - start));
    // sizeof counts the terminating NUL, so 7 bytes are skipped. For "A</line>B</line>Q</QRCODE>"
    // the lines are "A" and "B" and the tail "Q</QRCODE>"; markup without the tag gives no lines.
    start = end + sizeof kLineTag - 1;
  }
  m.tail = markup.substr(start);
  return m;
}

LineFormat ParseLine(const std::string& line) {
  static const struct {
    const char* prefix;
    bool bold;
    Align align;
  } kPrefixes[] = {
      {"<bc>", true, Align::Centre}, {"<b>", true, Align::None},  {"<c>", false, Align::Centre},
      {"<br>", true, Align::Right},  {"<r>", false, Align::Right},
  };
  // No prefix starts another, so their order does not matter, and only one is taken: "<b><c>x" is
  // bold, unaligned text "<c>x".
  for (const auto& p : kPrefixes) {
    size_t n = std::char_traits<char>::length(p.prefix);
    if (line.compare(0, n, p.prefix) == 0) return {p.bold, p.align, line.substr(n)};
  }
  return {false, Align::None, line};
}

void RightTrim(std::string* text) {
  size_t end = text->find_last_not_of(" \t\n\v\f\r");
  text->erase(end == std::string::npos ? 0 : end + 1);
}

std::string AlignText(std::string text, Align align, int32_t maxChars) {
  if (align == Align::None) return text;
  // Only right alignment drops trailing whitespace; centred text keeps it and counts it.
  if (align == Align::Right) RightTrim(&text);
  // 64 bits keep the subtraction from overflowing. With maxChars 32 and 10 bytes of text, room is
  // 22: centred gets 11 spaces, right-aligned 22; longer text is cut to 32 bytes, and a maxChars
  // of 0 or less leaves it empty.
  int64_t room = int64_t(maxChars) - int64_t(text.size());
  if (room <= 0) return text.substr(0, maxChars > 0 ? size_t(maxChars) : 0);
  size_t spaces = align == Align::Centre ? size_t(room / 2) : size_t(room);
  return std::string(spaces, ' ') + text;
}

std::string FormatLine(const std::string& line, int32_t maxChars, bool lineEnds) {
  LineFormat f = ParseLine(line);
  std::string text = AlignText(f.text, f.align, maxChars);
  // Bold lines end with the one-line feed command, other lines with CR LF.
  if (f.bold) return kBoldOn + text + kBoldOff + (lineEnds ? kFeedOneLine : std::string());
  return text + (lineEnds ? kLineEnd : std::string());
}

bool QrText(const std::string& tail, std::string* text) {
  size_t end = tail.find(kQrTag);
  if (end == std::string::npos) return false;
  *text = tail.substr(0, end);
  return true;
}

}  // namespace receipt
