/*
 * Builds blocking helpers on ReadWithTimeout and Write. Each loop runs until it reaches its goal,
 * the port closes, an error comes, or a WholeSecondTimeout over the whole call expires, while each
 * inner call still gets the full time-out. OpenW narrows the name and reuses Open, and the log
 * calls do nothing.
 */
#include "port/ZukIO.h"

#include "log/TextConversion.h"
#include "platform/PlatformClock.h"

#include <cstdlib>

// 1500 ms gives a limit of 2, so Expired turns true once the calendar seconds have advanced by 3.
// A 0 ms time-out expires at the first change of second.
WholeSecondTimeout::WholeSecondTimeout(uint32_t timeoutMs)
    // 64-bit, so that a time-out near the 32-bit limit does not wrap to 0.
    : start_(platform::CalendarSeconds()), limit_((int64_t(timeoutMs) + 999) / 1000) {}

bool WholeSecondTimeout::Expired() const { return platform::CalendarSeconds() - start_ > limit_; }

bool ZukIO::OpenW(const char16_t* name) {
  char* narrow = ConvertToMultiByteString(name);
  bool ok = Open(narrow ? narrow : "");
  std::free(narrow);
  return ok;
}

// The count includes the terminator, and a read of 0 bytes keeps waiting. A negative read returns
// its code and drops the count. A closed port gives 0 before the arguments are checked.
int ZukIO::ReadUntilByte(uint8_t* buffer, int capacity, uint32_t timeoutMs, uint8_t terminator) {
  if (!IsOpened()) return 0;
  if (!buffer || capacity < 0) return -1;
  WholeSecondTimeout timeout(timeoutMs);
  int count = 0;
  while (count != capacity) {
    if (timeout.Expired()) break;
    int r = ReadWithTimeout(buffer + count, 1, timeoutMs);
    if (r < 0) return r;
    if (r == 1) {
      ++count;
      if (buffer[count - 1] == terminator) break;
    }
    if (!IsOpened()) break;
  }
  return count;
}

// A mismatch restarts the match at 1 if the byte equals the pattern's first byte. For example,
// pattern "OK" over "OOK" reads O, O, K and returns 3 with found true. Any read that is not
// exactly one byte ends the search.
int ZukIO::ReadUntilPattern(uint8_t* buffer, int capacity, uint32_t timeoutMs,
                            const uint8_t* pattern, int patternLength, bool* found) {
  if (found) *found = false;
  if (!buffer || capacity < 0 || !pattern || patternLength <= 0) return -1;
  WholeSecondTimeout timeout(timeoutMs);
  int count = 0;
  int matched = 0;
  while (IsOpened() && count != capacity) {
    if (timeout.Expired()) break;
    uint8_t b;
    if (ReadWithTimeout(&b, 1, timeoutMs) != 1) break;
    buffer[count] = b;
    if (b == pattern[matched])
      ++matched;
    else
      matched = (b == pattern[0]) ? 1 : 0;
    ++count;
    if (matched == patternLength) {
      if (found) *found = true;
      return count;
    }
    if (!IsOpened()) break;
  }
  if (found) *found = matched == patternLength;
  return count;
}

// On time-out or close, the partial count is returned; a negative read returns its code.
int ZukIO::ReadAll(uint8_t* buffer, int length, uint32_t timeoutMs) {
  if (!IsOpened()) return 0;
  if (!buffer || length < 0) return -1;
  WholeSecondTimeout timeout(timeoutMs);
  int total = 0;
  while (total != length) {
    if (timeout.Expired()) break;
    int r = ReadWithTimeout(buffer + total, length - total, timeoutMs);
    if (r < 0) return r;
    if (r > 0) total += r;
    if (!IsOpened()) return total;
  }
  return total;
}

// Sends through Write in chunks of at most 65536 bytes, so the filter and the written callback see
// each chunk.
int ZukIO::WriteAll(const uint8_t* data, int length, uint32_t timeoutMs) {
  if (!IsOpened()) return 0;
  if (!data || length < 0) return -1;
  WholeSecondTimeout timeout(timeoutMs);
  int total = 0;
  while (total != length) {
    if (timeout.Expired()) break;
    int chunk = length - total < kWriteAllChunk ? length - total : kWriteAllChunk;
    int w = Write(data + total, chunk, timeoutMs);
    if (w < 0) return w;
    if (w > 0) total += w;
    if (!IsOpened()) return total;
  }
  return total;
}

// Drops waiting input, then resends the whole data each time no byte arrives within 1000 ms. The
// byte comes back as 0 to 255, and any failure as a negative value.
int ZukIO::WriteAndReadByte(const uint8_t* data, int length, uint32_t timeoutMs) {
  SkipAvailable();
  WholeSecondTimeout timeout(timeoutMs);
  for (;;) {
    if (!IsOpened() || timeout.Expired()) return -1;
    int w = Write(data, length, timeoutMs);
    if (w < 0) return w;
    if (w != length) return -1;
    uint8_t b;
    int r = ReadWithTimeout(&b, 1, 1000);
    if (r < 0) return r;
    if (r == 1) return b;
  }
}

// A short write gives -1 without reading.
int ZukIO::WriteAndRead(const uint8_t* data, int length, uint8_t* answer, int answerLength,
                        uint32_t timeoutMs) {
  SkipAvailable();
  int w = Write(data, length, timeoutMs);
  if (w < 0) return w;
  if (w == length) return ReadAll(answer, answerLength, timeoutMs);
  return -1;
}

void ZukIO::SetLogFile(const char*) {}
void ZukIO::WriteLog(const char*) {}
