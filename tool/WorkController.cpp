/*
 * Owns the worker thread and forwards each request signal to the matching worker slot. The worker
 * lives on that thread, so every connection is queued and requests run one at a time in the order
 * emitted. Destruction closes the port, then stops the thread and waits for it.
 */
#include "WorkController.h"

WorkController* g_workController = nullptr;

WorkController::WorkController() : QObject(nullptr) {
  // The move happens before the connections and before start, so the worker's slots run on
  // workThread.
  workObject.moveToThread(&workThread);
  // Queued signals can only carry registered types, so the port record and int64_t are registered
  // here.
  qRegisterMetaType<ZukIOPortConfiguration>("ZukIOPortConfiguration");
  // int64_t is long here, not qlonglong: register the type it really is.
  qRegisterMetaType<int64_t>("int64_t");

  connect(this, &WorkController::doWriteData, &workObject, &WorkObject::doWriteData);
  connect(this, &WorkController::doReadPrinterParameters, &workObject,
          &WorkObject::doReadPrinterParameters);
  connect(this, &WorkController::doStudyLabelSensorStrength, &workObject,
          &WorkObject::doStudyLabelSensorStrength);
  connect(this, &WorkController::doReadPrinterFontFileList, &workObject,
          &WorkObject::doReadPrinterFontFileList);
  connect(this, &WorkController::doWritePrinterFontFileData, &workObject,
          &WorkObject::doWritePrinterFontFileData);
  connect(this, &WorkController::doReadPrinterFontFamilies, &workObject,
          &WorkObject::doReadPrinterFontFamilies);

  workThread.start(QThread::InheritPriority);
}

WorkController::~WorkController() {
  workObject.closePort();
  // quit only takes effect after the running request returns, and wait blocks until then.
  workThread.quit();
  workThread.wait();
}
