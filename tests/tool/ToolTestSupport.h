#pragma once
// What the settings tool's tests share: records for each port kind, a log of
// the worker's texts, and a fake network search.
#include "NetPrinterDiscoverThread.h"
#include "PortTestPeers.h"
#include "WorkController.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <string>
#include <vector>

namespace tooltest {

ZukIOPortConfiguration FileRecord(const std::string& path);
ZukIOPortConfiguration TcpRecord(const std::string& host, int port);
ZukIOPortConfiguration ComRecord(const std::string& device, int baud = 9600);

QByteArray ToQ(const testsupport::Bytes& b);

// Records the worker's messages, answers and font results in the order they
// reach the GUI thread.
class WorkerLog : public QObject {
 public:
  explicit WorkerLog(WorkObject* worker);
  QStringList messages;
  QStringList alerts;
  QList<QStringList> fontFiles;
  QList<QStringList> fontFamilies;
  QList<qint64> freeSpace;
  // Runs the event loop until a message equals text (count times in all).
  bool WaitFor(const QString& text, int count = 1, int timeoutMs = 15000);
};

// Emits one more request (a write to a fresh file) and waits until it is
// done: every text of the requests before it has arrived by then.
void Drain(WorkController& controller, WorkerLog& log);

// A stand-in for the library's discovery: reports the printers set in
// `answers` and then, when block is set, runs until the stop flag rises.
struct FakeNetwork {
  struct Answer {
    const char* local;
    const char* mac;
    const char* ip;
    const char* name;
  };
  static std::vector<Answer> answers;
  static std::atomic<bool> block;
  static std::atomic<int> searches;
  static std::atomic<bool> sawStop;
  static void Discover(uint32_t timeoutMs, std::atomic<int32_t>* stopFlag,
                       NetPrinterDiscoverThread::FoundCallback found, void* user);
  // Installs the fake with no answers.
  static void Install();
};

}  // namespace tooltest
