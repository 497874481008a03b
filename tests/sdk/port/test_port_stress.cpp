// Many threads at once on memory, recorder, file and TCP handles: opening,
// writing and closing their own ports and each other's, live and stale,
// while another thread adds and removes event callbacks whose bodies call
// back into the library. It runs for a fixed time; afterwards no handle,
// descriptor or thread may be left over.
#include "PortTestPeers.h"
#include "TestSupport.h"
#include "ZukHandleRegistry.h"
#include "slipforge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace porttest;
using testsupport::TempDir;
using testsupport::WaitUntil;

namespace {

// Each worker loops until this much time has passed since the start, so the number of rounds
// depends on machine speed.
constexpr auto kRunTime = std::chrono::seconds(2);

// Counts entries whose names do not start with a dot, which skips . and ..; a folder that cannot
// be opened counts as 0.
int CountEntries(const char* folder) {
  int n = 0;
  if (DIR* d = opendir(folder)) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}
// Less the one opendir itself holds while counting.
int OpenDescriptors() { return CountEntries("/proc/self/fd") - 1; }
// Each entry in /proc/self/task is one thread of this process.
int Threads() { return CountEntries("/proc/self/task"); }

// Takes every connection and reads it until the library ends its sending
// direction, then closes its side, as a printer does.
class DrainingPrinter {
 public:
  // thread_ is declared after listener_ and stop_, so both are constructed before Run starts on
  // the new thread.
  DrainingPrinter() : thread_([this] { Run(); }) {}
  ~DrainingPrinter() {
    stop_.store(true);
    thread_.join();
  }
  bool ok() const { return listener_.ok(); }
  uint16_t Port() const { return listener_.Port(); }

 private:
  void Run() {
    std::vector<Fd> peers;
    while (!stop_.load()) {
      std::vector<pollfd> fds{{listener_.fd(), POLLIN, 0}};
      for (const Fd& p : peers) fds.push_back({p.get(), POLLIN, 0});
      // The 20 ms poll timeout bounds how long the destructor's stop request waits; a timeout or
      // poll error only loops again.
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      // fds[i] belongs to peers[i - 1] because fds[0] is the listener; that pairing holds only
      // because peers are pruned and new ones accepted after this loop, not before it.
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        char buffer[4096];
        // End of stream or a read error resets the peer, closing its socket; the emptied entries
        // are removed just below.
        if (read(fds[i].fd, buffer, sizeof buffer) <= 0) peers[i - 1].Reset();
      }
      peers.erase(std::remove_if(peers.begin(), peers.end(), [](const Fd& p) { return !p; }),
                  peers.end());
      if (fds[0].revents & POLLIN) {
        int fd = accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) peers.emplace_back(fd);
      }
    }
  }

  TcpListener listener_{64};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Handles that some thread opened: live until their opener closed them,
// then stale for good.
class HandlePool {
 public:
  void AddLive(LyrHandle h) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.push_back(h);
  }
  // Moves a handle from live to stale; nothing ever leaves stale, so that list grows for the whole
  // run.
  void Retire(LyrHandle h) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.erase(std::remove(live_.begin(), live_.end(), h), live_.end());
    stale_.push_back(h);
  }
  LyrHandle AnyLive(std::mt19937& rng) { return Pick(live_, rng); }
  LyrHandle AnyStale(std::mt19937& rng) { return Pick(stale_, rng); }

 private:
  // Returns null for an empty list; a null from AnyLive goes straight into a write, which must
  // then answer -1.
  LyrHandle Pick(const std::vector<LyrHandle>& from, std::mt19937& rng) {
    std::lock_guard<std::mutex> lock(mutex_);
    return from.empty() ? nullptr : from[rng() % from.size()];
  }
  std::mutex mutex_;
  std::vector<LyrHandle> live_;
  std::vector<LyrHandle> stale_;
};

// g_callbacks counts callback runs, while g_wrongResults counts any library answer outside the
// allowed set and must end at 0.
std::atomic<int> g_callbacks{0};
std::atomic<int> g_wrongResults{0};

// Close may answer 0 or 1, because another thread may have closed the handle first.
void CheckCloseResult(int32_t r) {
  if (r != 0 && r != 1) g_wrongResults.fetch_add(1);
}

// These callbacks call back into the library on the handle they receive, while other threads open
// and close that handle.
void OnOpened(LyrHandle h, const char*, void*) {
  g_callbacks.fetch_add(1);
  Lyr_Port_IsOpened(h);
}
void OnClosed(LyrHandle h, void*) {
  g_callbacks.fetch_add(1);
  CheckCloseResult(Lyr_Port_Close(h));  // closed already: 0, unless a race gives it 1
}
void OnData(LyrHandle h, const uint8_t*, int32_t, void*) {
  g_callbacks.fetch_add(1);
  Lyr_Port_Available(h);
}

// Picks one of six adds and removes at random, so adding a callback that is already added and
// removing one that is absent both happen.
void ToggleCallbacks(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0: Lyr_Port_AddOnPortOpenedEvent(&OnOpened, nullptr); break;
    case 1: Lyr_Port_RemoveOnPortOpenedEvent(&OnOpened); break;
    case 2: Lyr_Port_AddOnPortClosedEvent(&OnClosed, nullptr); break;
    case 3: Lyr_Port_RemoveOnPortClosedEvent(&OnClosed); break;
    case 4: Lyr_Port_AddOnPortWrittenEvent(&OnData, nullptr); break;
    case 5: Lyr_Port_RemoveOnPortWrittenEvent(&OnData); break;
  }
}

TEST(PortStress, OpenWriteCloseFromManyThreads) {
  DrainingPrinter printer;
  ASSERT_TRUE(printer.ok());
  TempDir dir;
  // Baselines are taken after the printer thread and its listener exist, so only what the library
  // opens counts against them.
  const int handlesBefore = ZukHandleRegistry::Instance().CountForTest();
  const int descriptorsBefore = OpenDescriptors();
  const int threadsBefore = Threads();

  HandlePool pool;
  // Every write must report all 32 bytes or -1; checkWrite counts anything else as wrong.
  const Bytes data = Pattern(32);
  const int32_t n = int32_t(data.size());
  const auto deadline = std::chrono::steady_clock::now() + kRunTime;
  auto running = [&] { return std::chrono::steady_clock::now() < deadline; };
  auto checkWrite = [&](int32_t r) {
    if (r != n && r != -1) g_wrongResults.fetch_add(1);
  };
  std::atomic<int> opens{0}, staleAnswers{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Seeding with the thread index fixes each thread's sequence of choices, but not how the
      // threads interleave.
      std::mt19937 rng(t);
      // Each worker has its own file, so its file opens do not meet another worker's file.
      const std::string path = dir / ("job" + std::to_string(t));
      while (running()) {
        LyrHandle h = nullptr;
        switch (rng() % 4) {
          case 0: h = Lyr_Port_OpenMemoryBuffer(1 << 16); break;
          case 1: h = Lyr_Port_OpenHexCmdGenerator(1 << 16); break;
          case 2: h = Lyr_Port_OpenFile(path.c_str()); break;
          case 3: h = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", printer.Port(), 3000, 0); break;
        }
        // Every kind of open is expected to succeed here, so a null handle counts as a wrong
        // result.
        if (!h) {
          g_wrongResults.fetch_add(1);
          continue;
        }
        opens.fetch_add(1);
        pool.AddLive(h);
        for (int i = 0; i < 4; ++i) {
          checkWrite(Lyr_Port_Write(h, data.data(), n, 1000));
          // Another thread may close this random live handle at any moment, so -1 is allowed for
          // it.
          checkWrite(Lyr_Port_Write(pool.AnyLive(rng), data.data(), n, 1000));
        }
        CheckCloseResult(Lyr_Port_Close(h));
        // Whoever closed it, the handle is invalid from here on.
        if (Lyr_Port_Write(h, data.data(), n, 0) != -1 || Lyr_Port_IsOpened(h) != 0)
          g_wrongResults.fetch_add(1);
        // Retired only after the checks, so closer threads can still pick the handle from the live
        // list until then.
        pool.Retire(h);
      }
    });
  }
  // Two closer threads close random live handles and check that retired ones answer close with 0
  // and write with -1.
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(100 + t);
      while (running()) {
        if (LyrHandle h = pool.AnyLive(rng)) CheckCloseResult(Lyr_Port_Close(h));
        if (LyrHandle h = pool.AnyStale(rng)) {
          if (Lyr_Port_Close(h) != 0 || Lyr_Port_Write(h, data.data(), n, 0) != -1)
            g_wrongResults.fetch_add(1);
          staleAnswers.fetch_add(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  threads.emplace_back([&] {
    std::mt19937 rng(200);
    while (running()) {
      ToggleCallbacks(rng);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  for (auto& t : threads) t.join();
  // Removed after the joins, so no callback stays registered once this test ends.
  Lyr_Port_RemoveOnPortOpenedEvent(&OnOpened);
  Lyr_Port_RemoveOnPortClosedEvent(&OnClosed);
  Lyr_Port_RemoveOnPortWrittenEvent(&OnData);

  EXPECT_EQ(g_wrongResults.load(), 0);
  EXPECT_GT(opens.load(), 20) << "too few rounds to mean anything";
  EXPECT_GT(staleAnswers.load(), 0);
  // Handles, descriptors and threads are polled with a long wait, which gives their release time
  // to finish after the worker threads have joined.
  EXPECT_TRUE(WaitUntil(
      [&] { return ZukHandleRegistry::Instance().CountForTest() == handlesBefore; }, 10000))
      << "handles left registered";
  EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() == descriptorsBefore; }, 10000))
      << OpenDescriptors() << " descriptors open, " << descriptorsBefore << " before";
  EXPECT_TRUE(WaitUntil([&] { return Threads() == threadsBefore; }, 10000))
      << Threads() << " threads, " << threadsBefore << " before";
}

}  // namespace
