#pragma once
// A settings page's surroundings in a test: the worker controller and port
// form that the pages reach through the process-wide pointers, every request
// a page emits (recorded as it is emitted), the warnings it shows, and a
// settings store of its own.
#include "PortForm.h"
#include "ToolTestSupport.h"
#include "TestSupport.h"

#include <QSettings>

#include <memory>

namespace tooltest {

// Bytes as upper-case hexadecimal pairs separated by blanks ("1F 28 0F"),
// the way the printer's commands are written down.
std::string Hex(const QByteArray& bytes);

struct PageRequest {
  QString kind;  // the request's name: "doWriteData", "doStudyLabelSensorStrength", ...
  ZukIOPortConfiguration record;
  QByteArray data;
};

class PageRig {
 public:
  // The port form starts on a file port in the rig's folder.
  PageRig();
  ~PageRig();
  PageRig(const PageRig&) = delete;
  PageRig& operator=(const PageRig&) = delete;

  void UseFilePort(const std::string& path);
  void UseTcpPort(const QString& host, uint16_t port);
  // A store file in the rig's folder; the same file on every call.
  std::unique_ptr<QSettings> Store();
  // The bytes of the only request since the last call, which must be a
  // doWriteData; empty (and a failure) otherwise.
  QByteArray TakeWrite();
  // The file port's content once the worker has done every request so far.
  std::string FilePortContent();

  testsupport::TempDir dir;
  std::string filePort = dir / "port.bin";
  WorkController controller;
  PortForm portForm;
  WorkerLog log{controller.worker()};
  QList<PageRequest> requests;
  // "title: text" of each warning shown.
  QStringList warnings;
  // What the open-file dialog answers.
  QString openFileAnswer;
};

}  // namespace tooltest
