/*
 * Converts text through iconv into a growing string, one 1024-byte buffer at a time, and clears
 * the output on any failure. The UTF-16 helpers go through UTF-16LE bytes and build or split each
 * code unit themselves, so the host's byte order never affects the result.
 */
#include "platform/PlatformText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace platform {

bool ConvertCharset(const char* to, const char* from, const void* in, size_t inBytes,
                    std::string& out) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return false;
  char* src = const_cast<char*>(static_cast<const char*>(in));
  size_t srcLeft = inBytes;
  char buf[1024];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    // E2BIG only means the buffer filled: what was converted is appended and the loop goes on,
    // while any other error ends the conversion as failed.
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, size_t(dst - buf));
    if (rc == size_t(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  if (ok) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    // The call with null input flushes any closing shift sequence that a stateful target set
    // needs.
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) ok = false;
    out.append(buf, size_t(dst - buf));
  }
  iconv_close(cd);
  // On failure no partial output is left behind.
  if (!ok) out.clear();
  return ok;
}

bool Utf8ToUtf16(const char* in, size_t inBytes, std::u16string& out) {
  std::string bytes;
  out.clear();
  if (!ConvertCharset("UTF-16LE", "UTF-8", in, inBytes, bytes)) return false;
  out.resize(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  return true;
}

bool Utf16ToUtf8(const char16_t* in, size_t units, std::string& out) {
  std::string le(units * 2, '\0');
  for (size_t i = 0; i < units; ++i) {
    le[2 * i] = char(in[i] & 0xFF);
    le[2 * i + 1] = char(in[i] >> 8);
  }
  return ConvertCharset("UTF-8", "UTF-16LE", le.data(), le.size(), out);
}

}  // namespace platform
