// The receipt markup of print requests and the USB printer's inline
// markdown. The first byte sets the line width (signed), the rest is markup.
#include "MarkdownRule.h"
#include "ReceiptMarkup.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int32_t width = int8_t(data[0]);
  std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);
  markup = markup.c_str();  // texts end at their first NUL

  receipt::Markup m = receipt::SplitMarkup(markup);
  size_t total = m.tail.size();
  for (const std::string& line : m.lines) {
    total += line.size() + 7;
    receipt::LineFormat f = receipt::ParseLine(line);
    std::string aligned = receipt::AlignText(f.text, f.align, width);
    if (f.align != receipt::Align::None && aligned.size() > size_t(width > 0 ? width : 0)) {
      std::abort();
    }
    receipt::FormatLine(line, width, true);
    std::string converted;
    ConvertMarkdown(line, &converted);
  }
  if (total != markup.size()) std::abort();
  std::string qr;
  if (receipt::QrText(m.tail, &qr) && qr.size() > m.tail.size()) std::abort();
  return 0;
}
