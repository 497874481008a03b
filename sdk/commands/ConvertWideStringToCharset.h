#pragma once
// UTF-16 text to a printer character set ("GBK", "BIG5", "SHIFT-JIS",
// "EUC-KR", "UTF-8") through iconv, for receipt, page-mode and label text.
// A text that does not convert whole prints iconv's diagnostic line on
// standard output and gives nothing.
#include <cstddef>
#include <cstdint>

// The source name handed to iconv: 16-bit units as this host stores them.
extern const char* const kWideTextCharset;

// Output room a conversion of units 16-bit units may need: 4 bytes a unit
// and 4 more.
inline uint64_t CharsetOutputBytes(size_t units) { return 4 * uint64_t(units) + 4; }

// Converts units 16-bit units into out (at least CharsetOutputBytes(units)
// bytes). The converted length, or -1 when the conversion cannot be opened
// or does not convert the whole text.
int64_t ConvertWideTextInto(const char16_t* text, size_t units, const char* charset, uint8_t* out,
                            size_t capacity);

// A new zero-terminated copy of the converted text (free() it); null on
// failure or for a null text.
char* ConvertWideStringToCharset(const char16_t* text, const char* charset);

// A zero-filled copy of a zero-terminated byte string (free() it); null for
// null or when memory is short.
char* DuplicateString(const char* text);
