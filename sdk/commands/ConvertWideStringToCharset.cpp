/*
 * Converts 16-bit text to a named character set with iconv. ConvertWideStringToCharset measures
 * the text and allocates CharsetOutputBytes of zeroed room. ConvertWideTextInto fills that room,
 * and DuplicateString then returns a copy trimmed to the text. The caller frees only that copy;
 * the work buffer is released by its unique_ptr on every path.
 */
#include "commands/ConvertWideStringToCharset.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <memory>

#include "log/TextConversion.h"

const char* const kWideTextCharset = "UTF-16LE";

int64_t ConvertWideTextInto(const char16_t* text, size_t units, const char* charset, uint8_t* out,
                            size_t capacity) {
  // The capacity check runs before iconv_open, so a buffer below the worst case (16 bytes for 3
  // units) fails without opening a descriptor.
  if (!text || !charset || !out || capacity < CharsetOutputBytes(units)) return -1;
  iconv_t cd = iconv_open(charset, kWideTextCharset);
  if (cd == iconv_t(-1)) return -1;
  char* src = reinterpret_cast<char*>(const_cast<char16_t*>(text));
  const size_t srcBytes = units * sizeof(char16_t);
  size_t srcLeft = srcBytes;
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = capacity;
  int64_t result = -1;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
    std::printf("iconv failed to convert str from %s to %s. errno %d\r\n", kWideTextCharset,
                charset, errno);
    std::fflush(stdout);
  } else if (srcLeft != 0) {
    std::printf("iconv incomplete convert str from %s to %s. srcbyteslen:%d inbytesleft: %d",
                kWideTextCharset, charset, int(srcBytes), int(srcLeft));
    std::fflush(stdout);
  } else if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1)) {
    result = int64_t(capacity - dstLeft);
  }
  iconv_close(cd);
  return result;
}

char* ConvertWideStringToCharset(const char16_t* text, const char* charset) {
  if (!text || !charset) return nullptr;
  const size_t units = WideLength(text);
  const uint64_t room = CharsetOutputBytes(units);
  // The 64-bit room is compared with SIZE_MAX before the cast, which matters where size_t is 32
  // bits.
  if (room > SIZE_MAX) return nullptr;
  std::unique_ptr<uint8_t, decltype(&std::free)> work(
      static_cast<uint8_t*>(std::calloc(size_t(room), 1)), &std::free);
  if (!work) return nullptr;
  if (ConvertWideTextInto(text, units, charset, work.get(), size_t(room)) < 0) return nullptr;
  // The work buffer is zero-filled and has 4 spare bytes, so the copy ends where the converted
  // bytes end; an output holding a zero byte is cut there.
  return DuplicateString(reinterpret_cast<const char*>(work.get()));
}

char* DuplicateString(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::calloc(n + 1, 1));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
