/*
 * Runs posted jobs in order on one worker thread, which the first Post starts. Run holds the mutex
 * except while a job runs and sets running_ for that time, so Idle still sees a job in progress
 * after it has left the deque.
 */
#include "ButtonJobQueue.h"

#include "AgentMessageBox.h"

ButtonJobQueue::~ButtonJobQueue() {
  // Waiting through WaitUntilIdle keeps GUI events flowing, so a job's message box can still be
  // shown before the join blocks.
  WaitUntilIdle();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ButtonJobQueue::Post(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  if (!thread_.joinable()) thread_ = std::thread(&ButtonJobQueue::Run, this);
  wake_.notify_all();
}

bool ButtonJobQueue::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.empty() && !running_;
}

void ButtonJobQueue::WaitUntilIdle() const {
  WaitProcessingEvents([this] { return Idle(); });
}

void ButtonJobQueue::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    // Reached with an empty deque only when stop_ is set, so any queued jobs still run before the
    // thread ends.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    job();
    lock.lock();
    running_ = false;
  }
}
