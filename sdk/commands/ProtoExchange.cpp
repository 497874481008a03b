/*
 * Sends device packets and waits for their replies, which are matched by command and parameter in
 * the context's shared response list under protoMutex; the code here only counts, takes and clears
 * entries, it never adds them. A single request writes one packet and polls the list until a
 * matching reply is found. Block transfers write every packet first and then collect the replies
 * in send order. The retry wrappers clear the list once and repeat the whole exchange. The flash
 * reader and program writer work through 256-byte steps with progress text and a cancel flag.
 * Every loop stops as soon as the transport closes or the context's work flag drops.
 */
#include "commands/ProtoExchange.h"

#include "ZukPortContext.h"
#include "commands/ProtoPackage.h"
#include "log/DiagnosticLog.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <thread>

namespace {

constexpr uint32_t kBlockSize = 256;
constexpr uint8_t kFlashCommand = 0x2C;
constexpr uint8_t kProgramCommand = 0x2E;
constexpr uint32_t kStepTimeoutMs = 1000;
constexpr int32_t kStepTries = 6;
constexpr unsigned kRetryPauseMs = 100;

// Time passed since start on the millisecond clock.
class Elapsed {
 public:
  Elapsed() : start_(platform::TickMs()) {}
  // Both readings are unsigned 64-bit ticks, so the difference is the elapsed milliseconds.
  uint64_t Ms() const { return platform::TickMs() - start_; }

 private:
  uint64_t start_;
};

bool CancelRequested(const int32_t* cancel) {
  // A null pointer means the task can never be canceled. The flag belongs to the caller and is
  // read with a relaxed atomic load each time.
  return cancel && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0;
}

void Report(ProtoProgressCallback progress, void* user, const char* stage, uint64_t done,
            uint64_t total) {
  if (!progress) return;
  char text[64];
  // Callers keep total nonzero: 128 of 512 gives "25.00%".
  std::snprintf(text, sizeof text, "%.2f%%", double(done) * 100.0 / double(total));
  progress(stage, text, user);
}

size_t ResponseCount(ZukPortContext* c) {
  // The count is read under the same mutex that guards taking and clearing.
  std::lock_guard<std::mutex> lock(c->protoMutex);
  return c->responses.size();
}

// Waits for the replies to the pending parameters, oldest first.
bool CollectReplies(ZukPortContext* c, uint16_t command, std::vector<uint32_t> pending,
                    uint32_t readTimeoutMs, std::vector<ZukProtoResponse>* out) {
  out->clear();
  Elapsed elapsed;
  size_t next = 0;
  // The timeout covers all the pending replies together, not each one in turn.
  while (elapsed.Ms() < readTimeoutMs && IsProtoWorkEnabled(c) && next < pending.size()) {
    ZukProtoResponse reply;
    // A take is tried only while the list holds at least as many entries as replies still pending.
    // With three blocks outstanding, the first is looked for only once three entries are queued.
    if (ResponseCount(c) >= pending.size() - next &&
        TakeProtoResponse(c, command, pending[next], &reply)) {
      out->push_back(reply);
      ++next;
      continue;
    }
    std::this_thread::yield();
  }
  // True only when every pending parameter got its reply; out keeps whatever arrived in either
  // case.
  return next == pending.size();
}

// Tries the call until it succeeds, the work flag drops or the tries run
// out, with a pause after each failure.
template <typename Call>
bool WithRetry(ZukPortContext* c, int32_t tries, Call call) {
  // The list is cleared once before the first try, not between tries, so a late reply to one try
  // can satisfy the next.
  ClearProtoResponses(c);
  // With tries at 0 or below, the call never runs and the result is false.
  for (int32_t i = 0; i < tries; ++i) {
    if (!IsProtoWorkEnabled(c)) return false;
    if (call()) return true;
    // The pause also follows the last failed try, before false is returned.
    platform::SleepMs(kRetryPauseMs);
  }
  return false;
}

}  // namespace

bool IsProtoWorkEnabled(ZukPortContext* c) { return c->IsTransportOpen() && c->workFlag.load(); }

void ClearProtoResponses(ZukPortContext* c) {
  std::lock_guard<std::mutex> lock(c->protoMutex);
  c->responses.clear();
}

bool TakeProtoResponse(ZukPortContext* c, uint16_t command, uint32_t parameter,
                       ZukProtoResponse* out) {
  std::lock_guard<std::mutex> lock(c->protoMutex);
  for (auto it = c->responses.begin(); it != c->responses.end(); ++it) {
    // The first entry in list order that matches both command and parameter is taken; entries that
    // do not match stay for other callers.
    if (it->command != command || it->parameter != parameter) continue;
    *out = *it;
    c->responses.erase(it);
    return true;
  }
  return false;
}

bool SendProtoPackage(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t parameter,
                      uint32_t dataLength, const uint8_t* data, uint32_t writeTimeoutMs) {
  uint32_t size = 0;
  auto packet = NewProtoPackage(type, command, parameter, dataLength, data, &size);
  // A null packet from NewProtoPackage fails without writing anything.
  return packet && c->WriteToTransport(packet.get(), int(size), writeTimeoutMs);
}

bool RequestProtoResponse(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t parameter,
                          uint32_t dataLength, const uint8_t* data, uint32_t writeTimeoutMs,
                          uint32_t readTimeoutMs, ZukProtoResponse* out) {
  if (!IsProtoWorkEnabled(c)) return false;
  if (!SendProtoPackage(c, type, command, parameter, dataLength, data, writeTimeoutMs))
    return false;
  Elapsed elapsed;
  while (elapsed.Ms() < readTimeoutMs && IsProtoWorkEnabled(c)) {
    // Polling yields the thread between checks and gives up when the timeout runs out or the work
    // flag drops.
    if (ResponseCount(c) > 0 && TakeProtoResponse(c, command, parameter, out)) return true;
    std::this_thread::yield();
  }
  return false;
}

bool RequestProtoResponseWithRetry(ZukPortContext* c, uint8_t type, uint16_t command,
                                   uint32_t parameter, uint32_t dataLength, const uint8_t* data,
                                   uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                                   ZukProtoResponse* out, int32_t tries) {
  return WithRetry(c, tries, [&] {
    return RequestProtoResponse(c, type, command, parameter, dataLength, data, writeTimeoutMs,
                                readTimeoutMs, out);
  });
}

bool ReceiveProtoBlocks(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                        uint32_t length, uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                        std::vector<ZukProtoResponse>* out) {
  std::vector<uint32_t> pending;
  // One request per 256-byte block, each with no data: a length of 600 sends parameters start,
  // start + 256 and start + 512. A zero length sends nothing and then succeeds with no replies.
  for (uint32_t offset = 0; offset < length;) {
    if (!IsProtoWorkEnabled(c) ||
        !SendProtoPackage(c, type, command, start + offset, 0, nullptr, writeTimeoutMs))
      return false;
    // A parameter is queued only after its packet has been written, so CollectReplies waits only
    // for requests that actually went out.
    pending.push_back(start + offset);
    offset += std::min(kBlockSize, length - offset);
  }
  return CollectReplies(c, command, pending, readTimeoutMs, out);
}

bool ReceiveProtoBlocksWithRetry(ZukPortContext* c, uint8_t type, uint16_t command,
                                 uint32_t start, uint32_t length, uint32_t writeTimeoutMs,
                                 uint32_t readTimeoutMs, std::vector<ZukProtoResponse>* out,
                                 int32_t tries) {
  return WithRetry(c, tries, [&] {
    return ReceiveProtoBlocks(c, type, command, start, length, writeTimeoutMs, readTimeoutMs,
                              out);
  });
}

bool SendProtoBlocks(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                     uint32_t length, const uint8_t* data, uint32_t chunkSize,
                     uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                     std::vector<ZukProtoResponse>* out) {
  // A chunk of 0 would never advance.
  const uint32_t chunk = uint16_t(chunkSize);
  if (chunk == 0 || (length && !data)) return false;
  std::vector<uint32_t> pending;
  for (uint32_t offset = 0; offset < length;) {
    // 1000 bytes in chunks of 256 go as 256, 256, 256 and 232, each carrying its own offset from
    // start.
    const uint32_t n = std::min(chunk, length - offset);
    if (!IsProtoWorkEnabled(c) ||
        !SendProtoPackage(c, type, command, start + offset, n, data + offset, writeTimeoutMs))
      return false;
    pending.push_back(start + offset);
    offset += n;
  }
  return CollectReplies(c, command, pending, readTimeoutMs, out);
}

bool SendProtoBlocksWithRetry(ZukPortContext* c, uint8_t type, uint16_t command, uint32_t start,
                              uint32_t length, const uint8_t* data, uint32_t chunkSize,
                              uint32_t writeTimeoutMs, uint32_t readTimeoutMs,
                              std::vector<ZukProtoResponse>* out, int32_t tries) {
  // An unusable chunk size fails before WithRetry, so the response list is not cleared and no
  // tries or pauses are spent on a call that cannot succeed.
  if (uint16_t(chunkSize) == 0) return false;
  return WithRetry(c, tries, [&] {
    return SendProtoBlocks(c, type, command, start, length, data, chunkSize, writeTimeoutMs,
                           readTimeoutMs, out);
  });
}

bool ReadProtoFlash(ZukPortContext* c, uint32_t address, uint32_t length,
                    const int32_t* cancel, ProtoProgressCallback progress, void* user,
                    std::vector<uint8_t>* out) {
  out->clear();
  // Nothing to read, and no share of it to report.
  if (length == 0) return false;
  uint64_t received = 0;
  while (IsProtoWorkEnabled(c)) {
    // Reaching the full length is reported once more, at 100%, before stopping.
    if (received >= length) {
      Report(progress, user, "ReadData", received, length);
      break;
    }
    if (CancelRequested(cancel)) {
      // Cancellation reports the word "Canceled" instead of a percentage.
      if (progress) progress("ReadData", "Canceled", user);
      break;
    }
    Report(progress, user, "ReadData", received, length);
    std::vector<ZukProtoResponse> replies;
    // Each step asks for at most one 256-byte block, with its own retry budget.
    const uint32_t n = uint32_t(std::min<uint64_t>(kBlockSize, length - received));
    // The address advances by the bytes received so far and wraps within 32 bits.
    if (!ReceiveProtoBlocksWithRetry(c, kProtoRequestType, kFlashCommand,
                                     uint32_t(address + received), n, kStepTimeoutMs,
                                     kStepTimeoutMs, &replies, kStepTries))
      break;
    uint64_t got = 0;
    for (const auto& r : replies) {
      if (r.length > 0) out->insert(out->end(), r.data, r.data + r.length);
      got += uint64_t(std::max<int32_t>(r.length, 0));
    }
    // A step that returns no bytes ends the loop rather than asking for the same address again.
    if (got == 0) break;
    received += got;
    if (!IsProtoWorkEnabled(c)) break;
  }
  // Success depends only on how much was gathered, so a loop stopped by cancellation, a lost flag
  // or a failed step gives false unless enough had already arrived.
  return out->size() >= length;
}

// Each block's parameter is its offset into the program, counting from 0, not a device address.
bool WriteProtoProgram(ZukPortContext* c, const uint8_t* data, uint32_t length,
                       const int32_t* cancel, ProtoProgressCallback progress, void* user) {
  if (length && !data) return false;
  uint32_t written = 0;
  while (IsProtoWorkEnabled(c)) {
    if (written == length) {
      // The final report is a fixed "100.00%", and a zero-length program reaches it before Report
      // could divide by zero.
      if (progress) progress("WriteData", "100.00%", user);
      return true;
    }
    if (CancelRequested(cancel)) {
      if (progress) progress("WriteData", "Canceled", user);
      return false;
    }
    Report(progress, user, "WriteData", written, length);
    const uint32_t n = std::min(kBlockSize, length - written);
    std::vector<ZukProtoResponse> acks;
    // Each step sends a single block of at most 256 bytes; a failure after all its tries ends the
    // whole write with false.
    if (!SendProtoBlocksWithRetry(c, kProtoRequestType, kProgramCommand, written, n,
                                  data + written, kBlockSize, kStepTimeoutMs, kStepTimeoutMs,
                                  &acks, kStepTries))
      return false;
    written += n;
  }
  // This line is reached only when the work flag drops or the transport closes, and written is
  // then short of length unless the drop fell right after the last block.
  return written == length;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  out->clear();
  if (!path) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as failure, just as a read error does.
  return !in.bad() && !out->empty();
}
