/*
 * Carries out each queued request on the worker thread: open the port from the record, do the
 * exchange, close the port. openPort caches the record, picks one of the member transports through
 * openPortByType and points currentPort at it. Every later read and write goes through
 * currentPort. Read requests first reject port kinds that cannot answer. Progress goes out through
 * onMessage, and results through onAlertDialog or the font signals. Font requests wrap the same
 * transport in a setting package for the file-system commands.
 */
#include "WorkObject.h"

#include "PrinterFileSystem.h"
#include "commands/ZukIOProtoPackage.h"
#include "commands/ZukIOSettingPackage.h"
#include "port/ZukUdpClientIO_win.h"

#include <QThread>

#include <cstring>

namespace {

// Timeouts are in milliseconds. A font download must leave at least 1 MiB (1048576 bytes) free,
// and answer reads stop one byte short of kAnswerBufferSize.
constexpr uint32_t kWriteTimeoutMs = 180000;
constexpr unsigned long kSerialCloseDelayMs = 300;
constexpr int32_t kTcpOpenTimeoutMs = 5000;
constexpr uint32_t kFontQueryTimeoutMs = 5000;
constexpr uint32_t kFontFreeSpaceAfterWriteTimeoutMs = 100000;
constexpr uint32_t kFontCommandWriteTimeoutMs = 10000;
constexpr int64_t kFontDownloadReserve = 1048576;
constexpr int kAnswerBufferSize = 4096;

QString NameOf(const char* field) { return QString::fromUtf8(field); }

}  // namespace

WorkObject::WorkObject() : QObject(nullptr) {}

// The transports' destructors do not close: the controller closed the
// current port before the thread ended.
WorkObject::~WorkObject() = default;

bool WorkObject::openPort(ZukIOPortConfiguration zukPort) {
  // The whole record is compared byte for byte. Any difference closes the old port before the new
  // record is cached.
  if (std::memcmp(&zukPort, &cachedZukPort, sizeof zukPort) != 0) {
    closePort();
    cachedZukPort = zukPort;
  }
  // A TCP connection is never reused.
  if (holds(tcpClientIO)) closePort();
  // The port is opened only when it is not already open, and the open messages carry the record's
  // display name.
  if (!currentPort.IsOpened()) {
    QString name = NameOf(cachedZukPort.displayName);
    emit onMessage(tr("Opening...") + name);
    openPortByType();
    if (currentPort.IsOpened())
      emit onMessage(tr("Open Success...") + name);
    else
      emit onMessage(tr("Open Failed...") + name);
  }
  return currentPort.IsOpened();
}

bool WorkObject::openPortByType() {
  const ZukIOPortConfiguration& c = cachedZukPort;
  switch (c.portKind) {
    case PortKind_Com:
      // The record's data-bit and stop-bit fields are not used.
      comIO.OpenPort(c.comName, c.baudrate, 8, c.parity, 0, c.flowControl);
      currentPort.SetIO(&comIO);
      break;
    case PortKind_Tcp:
      // The cast keeps only the low 16 bits of the port number, so 65536 + 9100 becomes 9100.
      tcpClientIO.Open(nullptr, c.netHost, int32_t(uint16_t(c.tcpPort)), kTcpOpenTimeoutMs);
      currentPort.SetIO(&tcpClientIO);
      break;
    case PortKind_Usb:
      // The vendor/product-id transport is tried only when opening by device path left the port
      // closed.
      if (!currentPort.IsOpened()) openUsb(usbIO, c.usbName);
      if (!currentPort.IsOpened()) openUsb(usbVidPidIO, c.usbName);
      break;
    case PortKind_Lpt:
      lptIO.Open(c.lptName);
      currentPort.SetIO(&lptIO);
      break;
    case PortKind_Prn:
      prnIO.Open(c.prnName);
      currentPort.SetIO(&prnIO);
      break;
    case PortKind_File:
      fileIO.OpenAppend(c.filePath);
      currentPort.SetIO(&fileIO);
      break;
    default:
      break;
  }
  return currentPort.IsOpened();
}

void WorkObject::openUsb(ZukIO& io, const char* name) {
  // The filter is set only when the transport does not already hold it.
  if (io.GetFilter() != &usbAlignmentFilter) io.SetFilter(&usbAlignmentFilter);
  io.Open(name);
  currentPort.SetIO(&io);
}

void WorkObject::closePort() {
  if (!currentPort.IsOpened()) return;
  // A serial port gets a 300 ms pause before it closes; the other kinds close at once.
  if (holds(comIO)) QThread::msleep(kSerialCloseDelayMs);
  currentPort.Close();
}

bool WorkObject::writeBytes(const uint8_t* data, int length) {
  // The write succeeds only when every byte went out within 180 seconds. The flush runs for the
  // spooler and file ports even after a short write.
  int n = currentPort.WriteAll(data, length, kWriteTimeoutMs);
  // For the spooler this ends the print job.
  if (holds(prnIO) || holds(fileIO)) currentPort.Flush();
  return n == length;
}

bool WorkObject::writeData(const QByteArray& data) {
  emit onMessage(tr("Writting..."));
  bool ok = writeBytes(reinterpret_cast<const uint8_t*>(data.constData()), data.size());
  emit onMessage(ok ? tr("Write Success") : tr("Write Failed"));
  return ok;
}

bool WorkObject::checkPortReadable(const ZukIOPortConfiguration& zukPort) {
  switch (zukPort.portKind) {
    // LPT, spooler and file ports cannot be read here, so read requests stop before any port is
    // opened.
    case PortKind_Lpt:
    case PortKind_Prn:
    case PortKind_File:
      emit onMessage(tr("Selected port not support reading data"));
      return false;
    default:
      return true;
  }
}

bool WorkObject::readUntil(const uint8_t* data, int length, uint8_t* buffer, int capacity,
                           int* count, uint32_t timeoutMs, uint8_t terminator, int tries) {
  // Each try drops waiting input, resends the request and reads up to the terminator, pausing 100
  // ms between failed tries. A short write or closed input ends the loop at once. *count keeps the
  // last try's length even on failure.
  for (int i = 0; i < tries; ++i) {
    currentPort.SkipAvailable();
    if (!writeBytes(data, length)) return false;
    if (currentPort.IsInputClosed()) return false;
    int n = currentPort.ReadUntilByte(buffer, capacity, timeoutMs, terminator);
    *count = n;
    if (n > 0 && buffer[n - 1] == terminator) return true;
    QThread::msleep(100);
  }
  return false;
}

QByteArray WorkObject::readLine(uint32_t timeoutMs, uint8_t terminator) {
  if (currentPort.IsInputClosed()) {
    emit onMessage(tr("Selected port not support reading data"));
    return {};
  }
  emit onMessage(tr("Reading..."));
  uint8_t buffer[kAnswerBufferSize] = {};
  // Reading at most kAnswerBufferSize - 1 bytes leaves the zeroed last byte after the data.
  int n = currentPort.ReadUntilByte(buffer, kAnswerBufferSize - 1, timeoutMs, terminator);
  if (n > 0 && buffer[n - 1] == terminator) {
    emit onMessage(tr("Read success"));
    return QByteArray(reinterpret_cast<const char*>(buffer), n);
  }
  emit onMessage(tr("Read failed"));
  return {};
}

void WorkObject::doWriteData(ZukIOPortConfiguration zukPort, QByteArray data) {
  if (!openPort(zukPort)) return;
  writeData(data);
  closePort();
}

void WorkObject::doStudyLabelSensorStrength(ZukIOPortConfiguration zukPort, QByteArray data) {
  if (!openPort(zukPort)) return;
  // Waiting input is dropped first so the line read afterwards answers this data. The reply is
  // read only when the write succeeded and the port has an input.
  currentPort.SkipAvailable();
  if (writeData(data) && !currentPort.IsInputClosed()) {
    QByteArray reply = readLine(20000, 0x0A);
    if (!reply.isEmpty()) {
      // Latin-1 up to the first zero byte; the line feed stays.
      const int length = int(qstrnlen(reply.constData(), uint(reply.size())));
      emit onAlertDialog(QString::fromLatin1(reply.constData(), length));
    }
  }
  closePort();
}

void WorkObject::doReadPrinterParameters(ZukIOPortConfiguration zukPort) {
  if (!checkPortReadable(zukPort)) return;
  if (!openPort(zukPort)) return;
  // An empty info ends the request after the message testCommunication already sent. The parameter
  // query runs only when the info contains "Para_Readable", matched case-sensitively.
  QString info = readDeviceInfo();
  if (!info.isEmpty()) {
    if (info.contains(QLatin1String("Para_Readable"), Qt::CaseSensitive)) {
      emit onMessage(tr("Reading printer parameters..."));
      static const uint8_t query[] = {0x1F, 0x28, 0x70, 0x00, 0x00};
      uint8_t buffer[kAnswerBufferSize] = {};
      int count = 0;
      // The query gets up to 3 tries of 2 seconds each. count includes the zero terminator.
      if (readUntil(query, sizeof query, buffer, kAnswerBufferSize - 1, &count, 2000, 0x00, 3)) {
        emit onAlertDialog(QString::fromUtf8(reinterpret_cast<const char*>(buffer), count));
        emit onMessage(tr("Read printer parameters success"));
      } else {
        emit onMessage(tr("Read printer parameters failed"));
      }
    } else {
      emit onMessage(tr("Printer not support read parameters") + QLatin1Char('\n') + info);
    }
  }
  closePort();
}

QString WorkObject::testCommunication(ZukIOProtoPackage& package) {
  emit onMessage(tr("Communication testing..."));
  static const uint8_t request[] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};
  uint8_t reply[300] = {};
  uint32_t replyLength = 0;
  // The request gets up to 3 tries with a 2-second timeout, and the answer goes into a 300-byte
  // buffer.
  if (!package.SendPackageAndRecvResponseWithRetry(0xFF, 0x20, 0, sizeof request, request, 0xFE,
                                                   &replyLength, reply, sizeof reply, 2000, 3)) {
    emit onMessage(tr("Communication failed"));
    return {};
  }
  QString info = QString::fromLatin1(reinterpret_cast<const char*>(reply),
                                     int(qMin<uint32_t>(replyLength, sizeof reply)));
  emit onMessage(tr("Communication success") + QLatin1Char('\n') + info);
  return info;
}

QString WorkObject::readDeviceInfo() {
  ZukIOProtoPackage package;
  package.SetDebug(false);
  package.SetHeaderCheck(false);
  // Ports other than TCP carry the device packet over the current transport itself.
  if (!holds(tcpClientIO)) {
    package.SetIO(currentPort.GetIO());
    return testCommunication(package);
  }
  // A network printer answers device packets on its UDP device channel; the
  // transport takes datagrams from the printer's address only.
  ZukUdpClientIO_win udp;
  if (!udp.Open("0.0.0.0", 0, cachedZukPort.netHost,
                ZukUdpClientIO::kDefaultRemotePort)) {
    emit onMessage(tr("Open Failed..."));
    return {};
  }
  package.SetIO(&udp);
  QString info = testCommunication(package);
  // Only the UDP transport is closed here; the TCP port is closed later by the request.
  udp.Close();
  return info;
}

bool WorkObject::reportFontDirFreeSpace(ZukIOSettingPackage& package, uint32_t timeoutMs) {
  emit onMessage(tr("Reading printer font dir free space..."));
  // The free space comes from GetDirFreeSpace; a negative result means the query failed.
  int64_t freeSpace = printerfs::GetDirFreeSpace(package, printerfs::kFontDirectory, timeoutMs);
  if (freeSpace < 0) {
    emit onMessage(tr("Read printer font dir free space failed"));
    return false;
  }
  emit onReadedPrinterFontDirFreeSpace(freeSpace);
  emit onMessage(tr("Read printer font dir free space success"));
  return true;
}

void WorkObject::doReadPrinterFontFileList(ZukIOPortConfiguration zukPort) {
  if (!checkPortReadable(zukPort) || !openPort(zukPort)) return;
  ZukIOSettingPackage package;
  package.SetIO(currentPort.GetIO());
  emit onMessage(tr("Reading printer font file list..."));
  uint8_t buffer[kAnswerBufferSize] = {};
  int count = 0;
  // The free space is read only after the list succeeded, and both use the same package and
  // 5-second timeout.
  if (printerfs::ListDirFiles(package, printerfs::kFontDirectory, buffer, kAnswerBufferSize - 1,
                              &count, kFontQueryTimeoutMs)) {
    emit onReadedPrinterFontFileList(printerfs::AnswerLines(buffer, count));
    emit onMessage(tr("Read printer font file list success"));
    reportFontDirFreeSpace(package, kFontQueryTimeoutMs);
  } else {
    emit onMessage(tr("Read printer font file list failed"));
  }
  closePort();
}

void WorkObject::doWritePrinterFontFileData(ZukIOPortConfiguration zukPort, QByteArray data) {
  if (!checkPortReadable(zukPort) || !openPort(zukPort)) return;
  ZukIOSettingPackage package;
  package.SetIO(currentPort.GetIO());
  emit onMessage(tr("Reading printer font dir free space..."));
  int64_t freeSpace =
      printerfs::GetDirFreeSpace(package, printerfs::kFontDirectory, kFontQueryTimeoutMs);
  if (freeSpace < 0) {
    emit onMessage(tr("Read printer font dir free space failed"));
  } else {
    emit onReadedPrinterFontDirFreeSpace(freeSpace);
    emit onMessage(tr("Read printer font dir free space success"));
    // Example: 3000000 bytes free and 2500000 bytes of data leave 500000, which is below 1048576,
    // so the download is cancelled and nothing is written.
    if (freeSpace - int64_t(data.size()) < kFontDownloadReserve) {
      emit onAlertDialog(tr("Download cancelled, less than 1M free space if download."));
    } else if (writeData(data)) {
      // After a successful write, the free space is read again with a 100-second timeout.
      reportFontDirFreeSpace(package, kFontFreeSpaceAfterWriteTimeoutMs);
    }
  }
  closePort();
}

void WorkObject::doReadPrinterFontFamilies(ZukIOPortConfiguration zukPort) {
  if (!checkPortReadable(zukPort) || !openPort(zukPort)) return;
  emit onMessage(tr("Reading printer font file list..."));
  static const uint8_t query[] = {0x1F, 0x28, 0x10, 0x10, 0x01, 0x00, 0x00};
  uint8_t buffer[kAnswerBufferSize] = {};
  int count = 0;
  currentPort.SkipAvailable();
  // The query goes straight to currentPort, and count stays 0 when the write was short, which
  // reports failure.
  if (currentPort.Write(query, sizeof query, kFontCommandWriteTimeoutMs) == int(sizeof query))
    count = currentPort.ReadUntilByte(buffer, kAnswerBufferSize - 1, kFontQueryTimeoutMs, 0x00);
  if (count > 0) {
    emit onReadedPrinterFontFamilies(printerfs::AnswerLines(buffer, count));
    emit onMessage(tr("Read printer font file list success"));
  } else {
    emit onMessage(tr("Read printer font file list failed"));
  }
  closePort();
}
