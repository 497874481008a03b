/*
 * Stores name lists in callers' buffers and gives the base enumerator its behaviour. The base
 * lists nothing. The UTF-16 form reads the narrow list through EnumerateNames twice, first for its
 * size and then for its contents, and converts each name.
 */
#include "discovery/ZukEnumerator.h"

#include "log/TextConversion.h"

#include <cstdlib>
#include <cstring>
#include <memory>

int32_t StoreNameList(const std::vector<std::string>& names, char* buffer, uint32_t capacity,
                      uint32_t* total) {
  NameList list(buffer, capacity);
  for (const std::string& name : names) list.Add(name.c_str());
  // The total includes names skipped for lack of room, so it is the size needed to store them all.
  if (total) *total = list.Total();
  return list.Count();
}

int32_t ZukEnumerator::Enumerate(char* buffer, uint32_t capacity, uint32_t* total) {
  // The base class has no names: it returns 0, and the total is 0.
  return StoreNameList({}, buffer, capacity, total);
}

int32_t ZukEnumerator::EnumerateNames(char* buffer, uint32_t capacity, uint32_t* total) {
  return Enumerate(buffer, capacity, total);
}

int32_t ZukEnumerator::EnumerateW(char16_t* buffer, uint32_t capacity, uint32_t* total) {
  WideNameList list(buffer, capacity);
  uint32_t needed = 0;
  // Each name adds its length plus two to the total, one more than it uses, so a buffer of this
  // size holds every name and the final zero.
  EnumerateNames(nullptr, 0, &needed);
  if (needed > 0) {
    // Zero-filled, so the walk stops at a zero even if the second call stores fewer names.
    std::unique_ptr<char[]> narrow(new char[needed]());
    EnumerateNames(narrow.get(), needed, nullptr);
    // Bounded both by the buffer's size and by the list's final zero.
    for (const char* text = narrow.get(); text < narrow.get() + needed && *text;
         text += std::strlen(text) + 1) {
      char16_t* wide = ConvertToWideString(text);
      if (!wide) continue;
      list.Add(wide);
      // The converted text is released with std::free once the list has copied it.
      std::free(wide);
    }
  }
  if (total) *total = list.Total();
  return list.Count();
}
