#pragma once
// The receipt markup of print requests: lines ended by "</line>", each with
// an optional prefix (<bc>, <b>, <c>, <br>, <r>) at its start, and a tail
// after the last line that may carry a QR code's text before "</QRCODE>".
// Texts are byte strings.
#include <cstdint>
#include <string>
#include <vector>

namespace receipt {

struct Markup {
  std::vector<std::string> lines;
  std::string tail;
};

Markup SplitMarkup(const std::string& markup);

enum class Align { None, Centre, Right };

struct LineFormat {
  bool bold = false;
  Align align = Align::None;
  std::string text;  // without its prefix
};

// A prefix counts only where the line starts with it.
LineFormat ParseLine(const std::string& line);

// Removes trailing space, tab, line feed, vertical tab, form feed and
// carriage return.
void RightTrim(std::string* text);

// Centred or right-aligned within maxChars (cut to maxChars when it does not
// fit); unchanged without alignment.
std::string AlignText(std::string text, Align align, int32_t maxChars);

// Command bytes of a receipt line.
extern const std::string kBoldOn;      // 1B 45 01
extern const std::string kBoldOff;     // 1B 45 30
extern const std::string kFeedOneLine; // 1B 64 01
extern const std::string kLineEnd;     // 0D 0A
extern const std::string kInitialise;  // 1B 40
extern const std::string kCut;         // 1B 40 1D 56 42 1F
extern const std::string kDrawerPulse; // 1B 70 30 19 FA

// The bytes of one line: bold on, text, bold off and a one-line feed for a
// bold line, text and CR LF for any other. Without line ends (the library
// back-end feeds by itself) the feed and CR LF are left out.
std::string FormatLine(const std::string& line, int32_t maxChars, bool lineEnds);

// The QR code's text: the tail before its first "</QRCODE>". False without one.
bool QrText(const std::string& tail, std::string* text);

}  // namespace receipt
