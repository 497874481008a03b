/*
 * Shows warning boxes from any thread. A test handler, if set, takes every text; with no
 * application the text goes to stderr; on the GUI thread the box runs at once. Another thread puts
 * a PendingBox held on its own stack on the queue, posts ShowQueuedBoxes to the application's
 * thread and sleeps on the condition variable until that entry is marked shown, so the entry
 * outlives its use.
 */
#include "AgentMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
AgentMessageBox::Handler g_handler;

void ShowOnGuiThread(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvane"), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.exec();
}

// Boxes asked for by other threads. Their texts and completion pass through
// this queue under its own lock; the GUI thread is only woken through Qt.
struct PendingBox {
  std::string text;
  // Set by the GUI thread under g_queueMutex; the waiting thread's predicate reads it under the
  // same lock.
  bool shown = false;
};
std::mutex g_queueMutex;
std::condition_variable g_queueChanged;
std::deque<PendingBox*> g_queue;

void ShowQueuedBoxes() {
  // One queued call may empty the whole queue; later queued calls then find it empty and return.
  for (;;) {
    PendingBox* box;
    {
      std::lock_guard<std::mutex> lock(g_queueMutex);
      if (g_queue.empty()) return;
      box = g_queue.front();
      g_queue.pop_front();
    }
    // Shown without the queue lock, so other threads can still queue boxes while this one is open.
    ShowOnGuiThread(box->text);
    {
      std::lock_guard<std::mutex> lock(g_queueMutex);
      box->shown = true;
    }
    g_queueChanged.notify_all();
  }
}

}  // namespace

void AgentMessageBox::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}

void AgentMessageBox::Show(const std::string& text) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The handler is copied out so it runs without g_mutex held and may itself call SetHandler.
    handler = g_handler;
  }
  if (handler) {
    handler(text);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  if (QThread::currentThread() == app->thread()) {
    ShowOnGuiThread(text);
    return;
  }
  PendingBox box{text};
  std::unique_lock<std::mutex> lock(g_queueMutex);
  g_queue.push_back(&box);
  QMetaObject::invokeMethod(app, &ShowQueuedBoxes, Qt::QueuedConnection);
  // The lock is held from the push to the wait, so ShowQueuedBoxes cannot mark the box shown
  // before this thread is waiting for it.
  g_queueChanged.wait(lock, [&box] { return box.shown; });
}

void WaitProcessingEvents(const std::function<bool()>& done) {
  while (!done()) {
    // At most 10 ms of events per pass, then a 2 ms sleep, so queued boxes still appear while
    // done() is polled.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
