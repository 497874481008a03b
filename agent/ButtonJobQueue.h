#pragma once
// The dialog's button jobs run here, one after another on a thread of their
// own, so that the GUI thread never waits for the print lock and stays free
// to show the jobs' message boxes.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class ButtonJobQueue {
 public:
  ButtonJobQueue() = default;
  ~ButtonJobQueue();
  ButtonJobQueue(const ButtonJobQueue&) = delete;
  ButtonJobQueue& operator=(const ButtonJobQueue&) = delete;

  void Post(std::function<void()> job);
  bool Idle() const;
  // Waits, on the GUI thread, until every posted job has run.
  void WaitUntilIdle() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};
