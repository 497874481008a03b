/*
 * A fixture that gives a settings page its own worker controller and file-port form through the
 * process-wide pointers. It records each doWriteData emission in writes and each message box in
 * messages, while the worker still carries each request out. TakeOne and WrittenToPort consume the
 * recorded writes.
 */
#include "PageRequests.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace tooltest {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// fromHex skips characters that are not hex digits, so "1F 28" and "1f28" both give 0x1F 0x28.
QByteArray FromHex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// portFile can be built from dir here because dir is declared, and so constructed, first.
PageRequests::PageRequests() : portFile(dir / "port.bin") {
  g_workController = &controller;
  portForm = std::make_unique<PortForm>();
  g_portForm = portForm.get();
  portForm->findChild<QRadioButton*>("rbFile")->setChecked(true);
  portForm->findChild<QLineEdit*>("lineEditFileName")->setText(QString::fromStdString(portFile));
  store =
      std::make_unique<QSettings>(QString::fromStdString(dir / "store.conf"), QSettings::IniFormat);
  // With no context object the lambda runs in the emitting thread, so a request is in writes as
  // soon as its emit returns.
  QObject::connect(&controller, &WorkController::doWriteData,
                   [this](ZukIOPortConfiguration, QByteArray data) { writes << data; });
  ModalDialogs::setShowMessage(
      [this](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        messages << Message{parent, icon, title, text};
      });
}

PageRequests::~PageRequests() {
  // What a test put in the seam must not outlive it.
  ModalDialogs::setShowMessage([](QWidget*, QMessageBox::Icon, const QString&, const QString&) {});
  ModalDialogs::setOpenFileName(
      [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  ModalDialogs::setOpenFileNames(
      [](QWidget*, const QString&, const QString&, const QString&) { return QStringList(); });
  g_portForm = nullptr;
  g_workController = nullptr;
}

void PageRequests::Click(QWidget* page, const char* button) {
  auto* b = Find<QAbstractButton>(page, button);
  if (b) b->click();
}

QString PageRequests::TakeOne() {
  EXPECT_EQ(writes.size(), 1);
  // On a count other than one the failure is reported, but the last write is still returned, or
  // "(none)" when there was none.
  QString hex = writes.isEmpty() ? QString("(none)") : Hex(writes.last());
  writes.clear();
  return hex;
}

QByteArray PageRequests::StoreFileText() {
  // sync flushes pending QSettings changes, so the file read below reflects them.
  store->sync();
  QFile file(store->fileName());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PageRequests::WriteFile(const char* name, const QByteArray& bytes) {
  const QString path = QString::fromStdString(dir / name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  EXPECT_EQ(file.write(bytes), bytes.size()) << name;
  return path;
}

QByteArray PageRequests::WrittenToPort() {
  Drain(controller, log);
  writes.removeLast();  // the drain's own request
  QFile file(QString::fromStdString(portFile));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tooltest
