#pragma once
// A settings page's surroundings as the main window sets them up: the
// worker controller and the port form behind the process-wide pointers,
// the port form pointed at a file port, a settings store of its own, and a
// record of every write request and warning box the page makes.
#include "PortForm.h"
#include "TestSupport.h"
#include "ToolTestSupport.h"
#include "WorkController.h"

#include <QByteArray>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <string>

class PageTestRig {
 public:
  PageTestRig();
  ~PageTestRig();

  // A fresh store object on the rig's store file (INI, as the tool's).
  std::unique_ptr<QSettings> Store() const;
  // The store file as an outside program reads it.
  std::string StoreFileText() const;

  // Clicks the button named `button` on the page; returns the bytes of the
  // one write request it made, and fails the test when it made another
  // number of them.
  QByteArray Press(QWidget* page, const char* button);
  // Clicks it and expects no request at all.
  void PressExpectingNothing(QWidget* page, const char* button);

  // Waits until the worker has written every request so far to the file
  // port (which appends) and returns the file's bytes.
  QByteArray PrinterReceived();

  QList<QByteArray> writes;  // every doWriteData, as emitted
  QStringList warnings;      // "title|text" of each warning box

  testsupport::TempDir dir;
  WorkController controller;
  tooltest::WorkerLog log{controller.worker()};
  PortForm portForm;
};

// The bytes from hexadecimal digits with blanks between them, as the
// printer's command tables write them.
QByteArray Hex(const char* digits);
// A settings packet as the printer checks it: 1F 28 0F, the payload's
// length plus one (little-endian), the payload, the XOR of the payload.
QByteArray SettingsPacket(const QByteArray& payload);
