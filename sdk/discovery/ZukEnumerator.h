#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A name list in a caller's buffer: zero-terminated texts one after the
// other and one more zero after the last. A text is stored only when it
// fits with its zero and that final zero; one that does not is skipped and
// later, shorter ones may still be. The total counts the room every
// candidate would need (length + 2 each), so a caller can ask first with no
// buffer. A null buffer stores nothing; with nothing stored the buffer is
// not touched.
class NameList {
 public:
  NameList(char* buffer, uint32_t capacity)
      : buffer_(buffer), remaining_(buffer ? capacity : 0) {}
  void Add(const std::string& text);
  int32_t Count() const { return count_; }
  uint32_t Total() const { return total_; }

 private:
  char* buffer_;
  uint32_t remaining_;
  uint32_t used_ = 0;
  int32_t count_ = 0;
  uint32_t total_ = 0;
};

// The same list of UTF-16 texts; capacity and total in bytes.
class WideNameList {
 public:
  WideNameList(char16_t* buffer, uint32_t capacityBytes)
      : buffer_(buffer), remaining_(buffer ? capacityBytes : 0) {}
  void Add(const char16_t* text);
  int32_t Count() const { return count_; }
  uint32_t Total() const { return total_; }

 private:
  char16_t* buffer_;
  uint32_t remaining_;
  uint32_t usedUnits_ = 0;
  int32_t count_ = 0;
  uint32_t total_ = 0;
};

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
