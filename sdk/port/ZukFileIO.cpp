#include "port/ZukFileIO.h"

#include "log/TextConversion.h"

#include <cstdlib>

ZukFileIO::~ZukFileIO() {
  // Owners close first; a stream left open is still released.
  if (stream_) std::fclose(stream_);
}

bool ZukFileIO::OpenStream(const char* path, bool append) {
  ClearStateFlags();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_ || !path) return false;  // the owner closes before reopening
    // "e": close-on-exec.
    std::FILE* stream = std::fopen(path, append ? "ab+e" : "wb+e");
    if (!stream) return false;
    // Unbuffered: bytes a failed write did not deliver must not linger in a
    // buffer and reach the file with some later write.
    if (std::setvbuf(stream, nullptr, _IONBF, 0) != 0 ||
        std::fseek(stream, 0, append ? SEEK_END : SEEK_SET) != 0) {
      std::fclose(stream);
      return false;
    }
    stream_ = stream;
  }
  SetWriteOnlyOpenState();
  return IsOpened();
}

bool ZukFileIO::Open(const char* path) { return OpenStream(path, false); }

bool ZukFileIO::OpenAppend(const char* path) { return OpenStream(path, true); }

bool ZukFileIO::OpenAppend(const char16_t* path) {
  char* narrow = ConvertToMultiByteString(path);
  bool ok = OpenAppend(static_cast<const char*>(narrow));
  std::free(narrow);
  return ok;
}

void ZukFileIO::BaseClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stream_) return;
  std::fclose(stream_);
  stream_ = nullptr;
}

void ZukFileIO::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stream_) std::fflush(stream_);
}

int ZukFileIO::BaseWrite(const uint8_t* data, int length, uint32_t) {
  if (length < 0 || (!data && length > 0)) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stream_) return -1;
  if (length == 0) return 0;
  if (std::fwrite(data, 1, size_t(length), stream_) != size_t(length)) {
    // The file refused part of it (a full disk, a lost device): that is no
    // success; the next write tries afresh.
    std::clearerr(stream_);
    return -1;
  }
  return length;
}
