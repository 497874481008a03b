#pragma once
#include <cstdint>

// The full-ASCII pairs shared by Code 39 (ISO/IEC 16388) and Code 93
// (ANSI/AIM BC5, which uses the same pairs with its own four shift
// characters): for each byte below 80 hex, a shift character ($, %, / or +)
// and a letter or sign, or an empty text for the bytes that stand for
// themselves in both symbologies (digits, capitals, space, - and .).
// The signs $ % / + have pairs too: Code 39 needs them, because there they
// are its shift characters; Code 93 encodes them as themselves.
inline constexpr const char* kBarcodeFullAsciiPairs[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L",
    "$M", "$N", "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y",
    "$Z", "%A", "%B", "%C", "%D", "%E", "",   "/A", "/B", "/C", "/D", "/E", "/F",
    "/G", "/H", "/I", "/J", "/K", "/L", "",   "",   "/O", "",   "",   "",   "",
    "",   "",   "",   "",   "",   "",   "/Z", "%F", "%G", "%H", "%I", "%J", "%V",
    "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",
    "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",
    "%K", "%L", "%M", "%N", "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G",
    "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q", "+R", "+S", "+T",
    "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// The 43 characters of Code 39 and of Code 93 in value order.
inline constexpr char kBarcodeCode39Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Value of c in the 43-character alphabet, or -1.
inline int BarcodeCode39Value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  for (int v = 36; v < 43; ++v) {
    if (kBarcodeCode39Alphabet[v] == char(c)) return v;
  }
  return -1;
}
