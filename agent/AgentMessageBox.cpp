#include "AgentMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <chrono>
#include <cstdio>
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

}  // namespace

void AgentMessageBox::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}

void AgentMessageBox::Show(const std::string& text) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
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
  } else {
    QMetaObject::invokeMethod(app, [text] { ShowOnGuiThread(text); },
                              Qt::BlockingQueuedConnection);
  }
}

void WaitProcessingEvents(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
