#pragma once

// The library's text conversions between narrow text (UTF-8 here) and UTF-16.
// Results are allocated with malloc; the caller frees them with free.

// Narrow text to a new UTF-16 text; bytes that are not valid UTF-8 are
// widened one by one. Null gives null.
char16_t* ConvertToWideString(const char* text);
char16_t* DuplicateWideString(const char16_t* text);
// UTF-16 text to new UTF-8 text; when the text is not valid UTF-16 each
// unit's low byte is taken. Null gives null.
char* ConvertToMultiByteString(const char16_t* text);

// Length of a zero-terminated UTF-16 text.
unsigned long WideLength(const char16_t* text);
