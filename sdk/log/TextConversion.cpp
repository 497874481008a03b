/*
 * Converts between narrow text and UTF-16 through the platform converters. When a conversion
 * fails, it falls back to copying code units one by one, so every non-null input still yields a
 * freshly malloc'd copy.
 */
#include "log/TextConversion.h"

#include "platform/PlatformText.h"

#include <cstdlib>
#include <cstring>
#include <string>

unsigned long WideLength(const char16_t* text) {
  unsigned long n = 0;
  // A null text counts as length 0.
  if (text)
    while (text[n]) ++n;
  return n;
}

char16_t* DuplicateWideString(const char16_t* text) {
  if (!text) return nullptr;
  unsigned long n = WideLength(text);
  auto* out = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
  if (!out) return nullptr;
  std::memcpy(out, text, (n + 1) * sizeof(char16_t));
  return out;
}

char16_t* ConvertToWideString(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  std::u16string wide;
  if (!platform::Utf8ToUtf16(text, n, wide)) {
    // Each byte is widened unchanged; for example, the lone byte 0xE9 becomes U+00E9.
    wide.resize(n);
    for (size_t i = 0; i < n; ++i) wide[i] = char16_t(static_cast<unsigned char>(text[i]));
  }
  return DuplicateWideString(wide.c_str());
}

char* ConvertToMultiByteString(const char16_t* text) {
  if (!text) return nullptr;
  unsigned long n = WideLength(text);
  std::string narrow;
  if (!platform::Utf16ToUtf8(text, n, narrow)) {
    narrow.resize(n);
    // Only the low byte is kept; for example, U+20AC becomes 0xAC.
    for (unsigned long i = 0; i < n; ++i) narrow[i] = char(text[i] & 0xFF);
  }
  char* out = static_cast<char*>(std::malloc(narrow.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, narrow.c_str(), narrow.size() + 1);
  return out;
}
