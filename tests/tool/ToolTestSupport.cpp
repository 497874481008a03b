/*
 * Helpers shared by the tool tests. They build port records of each kind, log the worker's signals
 * in the GUI thread, and wait for the worker's queue to empty. They also swap network discovery
 * for a fake driven by static state. `Drain` relies on a `WorkerLog` already attached to the
 * controller's worker, because it watches `log.messages` for its own texts. `FakeNetwork::Install`
 * must run before a search starts, since `Discover` reads `answers` and `block` while it runs.
 */
#include "ToolTestSupport.h"

#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace tooltest {

namespace {
// At most `kNameSize - 1` characters are copied, so longer text is cut. The records are
// value-initialised, so the last byte stays zero and the field always ends in a terminator.
void Put(char (&field)[ZukIOPortConfiguration::kNameSize], const std::string& text) {
  std::strncpy(field, text.c_str(), ZukIOPortConfiguration::kNameSize - 1);
}
}  // namespace

using NameField = char (ZukIOPortConfiguration::*)[ZukIOPortConfiguration::kNameSize];

// The same name goes both into the kind's own field, picked through the member pointer, and into
// `displayName`.
static ZukIOPortConfiguration Record(int32_t kind, NameField field, const std::string& name) {
  ZukIOPortConfiguration r{};
  r.portKind = kind;
  Put(r.*field, name);
  Put(r.displayName, name);
  return r;
}

ZukIOPortConfiguration FileRecord(const std::string& path) {
  return Record(PortKind_File, &ZukIOPortConfiguration::filePath, path);
}

ZukIOPortConfiguration TcpRecord(const std::string& host, int port) {
  ZukIOPortConfiguration r = Record(PortKind_Tcp, &ZukIOPortConfiguration::netHost, host);
  r.tcpPort = port;
  return r;
}

ZukIOPortConfiguration ComRecord(const std::string& device, int baud) {
  ZukIOPortConfiguration r = Record(PortKind_Com, &ZukIOPortConfiguration::comName, device);
  r.baudrate = baud;
  return r;
}

QByteArray ToQ(const testsupport::Bytes& b) {
  return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

// The log is the context object of each connection, so its handlers stop once the log is
// destroyed.
WorkerLog::WorkerLog(WorkObject* worker) {
  connect(worker, &WorkObject::onMessage, this, [this](QString m) { messages << m; });
  connect(worker, &WorkObject::onAlertDialog, this, [this](QString m) { alerts << m; });
  connect(worker, &WorkObject::onReadedPrinterFontFileList, this,
          [this](QStringList l) { fontFiles << l; });
  connect(worker, &WorkObject::onReadedPrinterFontFamilies, this,
          [this](QStringList l) { fontFamilies << l; });
  connect(worker, &WorkObject::onReadedPrinterFontDirFreeSpace, this,
          [this](int64_t f) { freeSpace << qint64(f); });
}

bool WorkerLog::WaitFor(const QString& text, int count, int timeoutMs) {
  // `qWaitFor` keeps processing events while it polls, which lets the worker's queued signals land
  // in `messages`. With `count` 2, the text must appear twice in all.
  return QTest::qWaitFor([&] { return messages.count(text) >= count; }, timeoutMs);
}

void Drain(WorkController& controller, WorkerLog& log) {
  testsupport::TempDir dir;
  const std::string path = dir / "drain.bin";
  const QString opening = "Opening..." + QString::fromStdString(path);
  emit controller.doWriteData(FileRecord(path), QByteArray("x"));
  // The requests before it may wait out their own time-outs.
  const bool drained = QTest::qWaitFor(
      [&] {
        // Only a "Write Success" after the drain's own "Opening..." line counts, so an earlier
        // request's success cannot end the wait.
        int start = log.messages.indexOf(opening);
        return start >= 0 && log.messages.indexOf("Write Success", start) > start;
      },
      60000);
  if (!drained) {
    ADD_FAILURE() << "the worker did not get to the drain's request";
    return;
  }
  // The drain's own texts are not part of what the test looks at.
  log.messages.erase(log.messages.begin() + log.messages.indexOf(opening), log.messages.end());
}

std::vector<FakeNetwork::Answer> FakeNetwork::answers;
std::atomic<bool> FakeNetwork::block{false};
std::atomic<int> FakeNetwork::searches{0};
std::atomic<bool> FakeNetwork::sawStop{false};

// The timeout is ignored. `searches` counts each call, so it also counts searches from earlier
// tests, because `Install` does not reset it.
void FakeNetwork::Discover(uint32_t, std::atomic<int32_t>* stopFlag,
                           NetPrinterDiscoverThread::FoundCallback found, void* user) {
  ++searches;
  for (const Answer& a : answers) found(a.local, a.mac, a.ip, a.name, user);
  // The 1 ms sleep keeps the wait from spinning while a test holds `block` set until the search is
  // stopped.
  while (block.load() && stopFlag->load() == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (stopFlag->load() != 0) sawStop = true;
}

void FakeNetwork::Install() {
  // `searches` is left as it is, so a test compares it against a value it read itself.
  answers.clear();
  block = false;
  sawStop = false;
  NetPrinterDiscoverThread::setDiscoverFunction(&FakeNetwork::Discover);
}

}  // namespace tooltest
