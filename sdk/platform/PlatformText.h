#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Converts with iconv between the named character sets ("UTF-8",
// "UTF-16LE", "GBK", ...). Never depends on the process locale. False when a
// set is unknown or the input does not convert.
bool ConvertCharset(const char* to, const char* from, const void* in, size_t inBytes,
                    std::string& out);

// UTF-8 <-> UTF-16 (host order, as char16_t). False on invalid input.
bool Utf8ToUtf16(const char* in, size_t inBytes, std::u16string& out);
bool Utf16ToUtf8(const char16_t* in, size_t units, std::string& out);

}  // namespace platform
