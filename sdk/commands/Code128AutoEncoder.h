#pragma once
// Data for the printer's own Code 128 command (GS k 73) with the code sets
// chosen automatically: runs of four or more digits go in set C, two digits
// a byte; everything else in set B. Each part starts with its selector,
// "{C" or "{B".
#include <cstddef>
#include <cstdint>

// Most bytes the encoding of n text bytes can take.
inline uint64_t Code128AutoCapacity(size_t n) { return 4 * uint64_t(n); }

// Encodes n bytes of text into out (Code128AutoCapacity(n) bytes); returns
// the bytes used.
size_t EncodeCode128Auto(const uint8_t* text, size_t n, uint8_t* out);

// Bytes from pos that go into one set-B part: non-digits and runs of up to
// three digits, up to a run of four or more (of which an odd run gives one
// digit to this part) or the end. At least 1 when pos is not at such a run.
size_t MeasureCode128SetBRun(const uint8_t* text, size_t n, size_t pos);
