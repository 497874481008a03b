#pragma once
#include "ZukIOPortConfiguration.h"
#include "port/ZukComIO_win.h"
#include "port/ZukFileIO.h"
#include "port/ZukFilter.h"
#include "port/ZukIOHolder.h"
#include "port/ZukLptIO_win.h"
#include "port/ZukPrnIO_win.h"
#include "port/ZukTcpClientIO_win.h"
#include "port/ZukUsbBaseOnVidPidIO_win.h"
#include "port/ZukUsbIO_win.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

Q_DECLARE_METATYPE(ZukIOPortConfiguration)

class ZukIOProtoPackage;
class ZukIOSettingPackage;

// Lives on the worker thread and performs every port request of the tool:
// each request opens the port its record describes, does its exchange and
// closes the port again, so requests never overlap and no port stays open.
class WorkObject : public QObject {
  Q_OBJECT

 public:
  WorkObject();
  ~WorkObject() override;

  // Also called by the controller's destructor on the GUI thread; the
  // transports' close guard makes that safe against a running request.
  void closePort();

 signals:
  void onMessage(QString msg);
  void onAlertDialog(QString msg);
  void onReadedPrinterFontDirFreeSpace(int64_t free_space);
  void onReadedPrinterFontFileList(QStringList printerFontFileList);
  void onReadedPrinterFontFamilies(QStringList printerFontFamilies);

 public slots:
  void doWriteData(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterParameters(ZukIOPortConfiguration zukPort);
  void doStudyLabelSensorStrength(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterFontFileList(ZukIOPortConfiguration zukPort);
  void doWritePrinterFontFileData(ZukIOPortConfiguration zukPort, QByteArray data);
  void doReadPrinterFontFamilies(ZukIOPortConfiguration zukPort);

 private:
  // Tests put a stand-in transport in place of the current port.
  friend class WorkObjectProbe;

  bool openPort(ZukIOPortConfiguration zukPort);
  bool openPortByType();
  bool writeBytes(const uint8_t* data, int length);
  bool writeData(const QByteArray& data);
  bool checkPortReadable(const ZukIOPortConfiguration& zukPort);
  bool readUntil(const uint8_t* data, int length, uint8_t* buffer, int capacity, int* count,
                 uint32_t timeoutMs, uint8_t terminator, int tries);
  QByteArray readLine(uint32_t timeoutMs, uint8_t terminator);
  QString testCommunication(ZukIOProtoPackage& package);
  QString readDeviceInfo();
  // Emits the free space of the font directory and its texts; false when
  // the printer gave no usable number.
  bool reportFontDirFreeSpace(ZukIOSettingPackage& package, uint32_t timeoutMs);
  bool holds(ZukIO& io) { return currentPort.GetIO() == &io; }
  // Opens a USB transport with every write padded to whole 64-byte packets.
  void openUsb(ZukIO& io, const char* name);

  ZukPrnIO_win prnIO;
  ZukTcpClientIO_win tcpClientIO;
  ZukComIO_win comIO;
  // USB by device path first, then by vendor and product id.
  ZukUsbIO_win usbIO;
  ZukUsbBaseOnVidPidIO_win usbVidPidIO;
  ZukLptIO_win lptIO;
  ZukFileIO fileIO;
  // The transport of the current request; it only points at one of the
  // transports above.
  ZukIOHolder currentPort;
  // The record currentPort was last chosen for.
  ZukIOPortConfiguration cachedZukPort{};
  ZukFilter_ByteAlignment usbAlignmentFilter{64, 0};
};
