#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A name list in a caller's buffer: zero-terminated texts one after the
// other and one more zero after the last. A text is stored only when it
// fits with its zero and that final zero; one that does not is skipped and
// later, shorter ones may still be. The total counts the room every
// candidate would need (its length and two more characters), so a caller
// can ask first with no buffer. Capacity and total are in bytes. A null
// buffer stores nothing; with nothing stored the buffer is not touched.
template <typename Char>
class BasicNameList {
 public:
  BasicNameList(Char* buffer, uint32_t capacityBytes)
      : buffer_(buffer), remaining_(buffer ? capacityBytes : 0) {}

  void Add(const Char* text) {
    const uint64_t bytes = (std::char_traits<Char>::length(text) + 1) * sizeof(Char);
    total_ += uint32_t(bytes + sizeof(Char));
    if (bytes + sizeof(Char) > remaining_) return;
    std::char_traits<Char>::copy(buffer_ + used_, text, bytes / sizeof(Char));
    used_ += uint32_t(bytes / sizeof(Char));
    remaining_ -= uint32_t(bytes);
    buffer_[used_] = Char(0);
    ++count_;
  }
  int32_t Count() const { return count_; }
  uint32_t Total() const { return total_; }

 private:
  Char* buffer_;
  uint32_t remaining_;
  uint32_t used_ = 0;  // characters
  int32_t count_ = 0;
  uint32_t total_ = 0;
};

using NameList = BasicNameList<char>;
using WideNameList = BasicNameList<char16_t>;

// The names stored as one list; the count stored, the needed size in
// *total when total is given.
int32_t StoreNameList(const std::vector<std::string>& names, char* buffer, uint32_t capacity,
                      uint32_t* total);

// The root of the enumerators: each lists one kind of port as a name list.
class ZukEnumerator {
 public:
  virtual ~ZukEnumerator() = default;
  // The names into buffer; the count stored, the needed size in *total.
  virtual int32_t Enumerate(char* buffer, uint32_t capacity, uint32_t* total);
  // Forwards to Enumerate.
  virtual int32_t EnumerateNames(char* buffer, uint32_t capacity, uint32_t* total);
  // The names as UTF-16 texts; capacity and total in bytes. Names that do
  // not convert are skipped.
  virtual int32_t EnumerateW(char16_t* buffer, uint32_t capacity, uint32_t* total);
};
