#pragma once
#include "port/ZukThreadIO.h"

#include <deque>
#include <mutex>
#include <vector>

// A threaded transport with scripted system steps: reads hand out queued
// chunks, writes are recorded and take as many bytes as the test says.
class FakeTransport : public ZukThreadIO {
 public:
  ~FakeTransport() override {
    // Stop the read thread before this object's members go.
    if (IsOpened()) Close();
    WaitThreadsEnded();
  }

  bool Open(const char*) override {
    ClearStateFlags();
    SetOpened(true);
    if (threaded && !StartReadThread(1024)) {
      SetOpened(false);
      return false;
    }
    return true;
  }
  void BaseClose() override {
    SetReadCanceled(true);
    StopReadThreads();
    ++baseCloses;
  }
  int BaseWrite(const uint8_t* data, int length, uint32_t) override {
    std::lock_guard<std::mutex> lock(mutex);
    writeLengths.push_back(length);
    const int a = accept.load();
    if (a == -2) return -1;
    int n = a < 0 ? length : (a < length ? a : length);
    sent.insert(sent.end(), data, data + (n > 0 ? n : 0));
    if (!answer.empty()) chunks.push_back(std::move(answer));
    answer.clear();
    return n;
  }
  int BaseRead(uint8_t* buffer, int length, uint32_t) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (failReads) {
      SetErrorOccurred(true);
      return -1;
    }
    if (chunks.empty()) return 0;
    auto& c = chunks.front();
    int n = int(c.size()) < length ? int(c.size()) : length;
    std::copy(c.begin(), c.begin() + n, buffer);
    c.erase(c.begin(), c.begin() + n);
    if (c.empty()) chunks.pop_front();
    return n;
  }
  void Feed(std::vector<uint8_t> chunk) {
    std::lock_guard<std::mutex> lock(mutex);
    chunks.push_back(std::move(chunk));
  }
  // The printer's answer to the next write, which the reader sees only after
  // that write (a writer that drops stale input first cannot lose it).
  void AnswerNextWrite(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = std::move(bytes);
  }
  std::vector<uint8_t> Sent() {
    std::lock_guard<std::mutex> lock(mutex);
    return sent;
  }

  bool threaded = true;
  std::atomic<int> accept{-1};  // bytes a write takes: -1 all, -2 fail, n at most n
  std::atomic<bool> failReads{false};
  std::atomic<int> baseCloses{0};
  std::mutex mutex;
  std::deque<std::vector<uint8_t>> chunks;
  std::vector<uint8_t> sent;
  std::vector<uint8_t> answer;
  std::vector<int> writeLengths;
};
