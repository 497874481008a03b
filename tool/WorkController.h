#pragma once
#include "WorkObject.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

// The tool's one way to the printer: each signal is a request that the
// worker object performs later on its own thread, in the order emitted.
class WorkController : public QObject {
  Q_OBJECT

 public:
  WorkController();
  ~WorkController() override;

  // Where the results come from (the main window and the fonts page
  // connect to its signals).
  WorkObject* worker() { return &workObject; }

 signals:
  void doWriteData(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterParameters(ZukIOPortConfiguration zukPort);
  void doStudyLabelSensorStrength(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterFontFileList(ZukIOPortConfiguration zukPort);
  void doWritePrinterFontFileData(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterFontFamilies(ZukIOPortConfiguration zukPort);

 private:
  QThread workThread;
  WorkObject workObject;
};

// The one controller, set by the main window before any page exists.
extern WorkController* g_workController;
