#include "discovery/ZukEnumerator.h"

#include "log/TextConversion.h"

#include <cstdlib>
#include <cstring>
#include <memory>

void NameList::Add(const std::string& text) {
  const uint64_t length = text.size();
  total_ += uint32_t(length + 2);
  if (length + 1 >= remaining_) return;
  std::memcpy(buffer_ + used_, text.c_str(), length + 1);
  used_ += uint32_t(length + 1);
  remaining_ -= uint32_t(length + 1);
  buffer_[used_] = '\0';
  ++count_;
}

void WideNameList::Add(const char16_t* text) {
  const uint64_t bytes = 2 * (uint64_t(WideLength(text)) + 1);
  total_ += uint32_t(bytes + 2);
  if (bytes + 2 > remaining_) return;
  std::memcpy(buffer_ + usedUnits_, text, bytes);
  usedUnits_ += uint32_t(bytes / 2);
  remaining_ -= uint32_t(bytes);
  buffer_[usedUnits_] = u'\0';
  ++count_;
}

int32_t StoreNameList(const std::vector<std::string>& names, char* buffer, uint32_t capacity,
                      uint32_t* total) {
  NameList list(buffer, capacity);
  for (const std::string& name : names) list.Add(name);
  if (total) *total = list.Total();
  return list.Count();
}

int32_t ZukEnumerator::Enumerate(char* buffer, uint32_t capacity, uint32_t* total) {
  return StoreNameList({}, buffer, capacity, total);
}

int32_t ZukEnumerator::EnumerateNames(char* buffer, uint32_t capacity, uint32_t* total) {
  return Enumerate(buffer, capacity, total);
}

int32_t ZukEnumerator::EnumerateW(char16_t* buffer, uint32_t capacity, uint32_t* total) {
  WideNameList list(buffer, capacity);
  uint32_t needed = 0;
  EnumerateNames(nullptr, 0, &needed);
  if (needed > 0) {
    std::unique_ptr<char[]> narrow(new char[needed]());
    EnumerateNames(narrow.get(), needed, nullptr);
    for (const char* text = narrow.get(); text < narrow.get() + needed && *text;
         text += std::strlen(text) + 1) {
      char16_t* wide = ConvertToWideString(text);
      if (!wide) continue;
      list.Add(wide);
      std::free(wide);
    }
  }
  if (total) *total = list.Total();
  return list.Count();
}
