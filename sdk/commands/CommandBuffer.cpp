/*
 * Reserve moves storage between the inline array and one heap block, and WriteWholeCommand sends a
 * finished command and checks that every byte went out.
 */
#include "commands/CommandBuffer.h"

#include <new>

#include "port/ZukIOHolder.h"

bool CommandBuffer::Reserve(uint64_t size) {
  // Every call empties the buffer, even one that fails; if allocation fails, the old heap block is
  // already freed and the inline storage is used again.
  length_ = 0;
  if (size > kMaxBytes) return false;
  if (size <= capacity_) return true;
  heap_.reset(new (std::nothrow) uint8_t[size_t(size)]);
  if (!heap_) {
    data_ = inline_;
    capacity_ = kInlineBytes;
    return false;
  }
  data_ = heap_.get();
  capacity_ = size_t(size);
  return true;
}

bool WriteWholeCommand(ZukIOHolder& holder, const uint8_t* data, size_t length,
                       uint32_t timeoutMs) {
  // Keeping length within kMaxBytes makes the int cast exact, and a negative result from Write
  // counts as failure.
  if (length > CommandBuffer::kMaxBytes || (!data && length)) return false;
  const int written = holder.Write(data, int(length), timeoutMs);
  return written >= 0 && size_t(written) == length;
}
