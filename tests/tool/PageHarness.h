#pragma once
// Stands in for the main window around a settings page built alone: the
// worker controller and port form the page reaches through the
// process-wide pointers (the port form set to a file port), the requests
// the page emits, the dialogs it opens and a settings store of its own.
#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "WorkController.h"

class PortForm;

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tooltest {

class PageHarness {
 public:
  PageHarness();
  ~PageHarness();

  // The bytes of every doWriteData request, in the order emitted.
  QList<QByteArray> requests;
  // Each warning as "title: text".
  QStringList warnings;
  // Each open-file dialog as "caption | start | filter"; it answers with
  // nextOpenFileName (empty: cancelled).
  QStringList openDialogs;
  QString nextOpenFileName;

  std::unique_ptr<QSettings> Store();
  QByteArray StoreFileBytes() const;
  // Where the worker writes each request (the file port's file).
  std::string PortFile() const { return dir / "port.bin"; }
  std::string Path(const std::string& name) const { return dir / name; }
  // Waits until the worker has written as many requests as were emitted.
  bool WaitForWorker(int timeoutMs = 15000);

 private:
  testsupport::TempDir dir;
  WorkController controller;
  std::unique_ptr<PortForm> portForm;
  QObject context;
  int written = 0;
};

// Upper-case hex with blanks, for readable differences.
QString Hex(const QByteArray& bytes);
QString Hex(const char* hex);

}  // namespace tooltest
