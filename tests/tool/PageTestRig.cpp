/*
 * Gives a settings page the surroundings the main window would give it, and records what the page
 * asks for. The constructor points the process-wide controller and port-form pointers at the rig's
 * own members and switches the port form to a file port inside the rig's temp folder. It records
 * each `doWriteData` payload in `writes` and each warning box in `warnings`. `Press` and
 * `PressExpectingNothing` judge a click by how much `writes` grew, and `PrinterReceived` drains
 * the worker so the file holds every request. The destructor puts back a message handler that
 * fails the test.
 */
#include "PageTestRig.h"

#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

PageTestRig::PageTestRig() {
  // The destructor clears these pointers in its body, before any member is destroyed, so they
  // never point at a dead controller or form.
  g_workController = &controller;
  g_portForm = &portForm;
  // With the file port chosen and named printer.bin in the rig's folder, every write ends up in a
  // file that `PrinterReceived` can read back.
  portForm.findChild<QRadioButton *>("rbFile")->click();
  portForm.findChild<QLineEdit *>("lineEditFileName")
      ->setText(QString::fromStdString(dir / "printer.bin"));
  // Direct: the request is recorded before the emit returns.
  QObject::connect(
      &controller, &WorkController::doWriteData, &portForm,
      [this](ZukIOPortConfiguration, QByteArray data) { writes << data; },
      Qt::DirectConnection);
  // A warning box is recorded instead of shown, so no modal loop blocks the test.
  ModalDialogs::setShowMessage(
      [this](QWidget *, QMessageBox::Icon, const QString &title,
             const QString &text) { warnings << title + "|" + text; });
}

PageTestRig::~PageTestRig() {
  // Once the rig is gone, any message box fails the running test instead of blocking it.
  ModalDialogs::setShowMessage([](QWidget *, QMessageBox::Icon,
                                  const QString &title, const QString &text) {
    ADD_FAILURE() << "message box outside a rig: " << title.toStdString() << " "
                  << text.toStdString();
  });
  g_workController = nullptr;
  g_portForm = nullptr;
}

std::unique_ptr<QSettings> PageTestRig::Store() const {
  return std::make_unique<QSettings>(QString::fromStdString(dir / "store.conf"),
                                     QSettings::IniFormat);
}

std::string PageTestRig::StoreFileText() const {
  return testsupport::ReadFile(dir / "store.conf");
}

// The button is judged by the change in `writes`, not its total. For example, if 3 requests were
// already recorded and the click leaves 5, the failure reads "made 2 requests" and the result is
// empty.
QByteArray PageTestRig::Press(QWidget *page, const char *button) {
  auto *b = page->findChild<QAbstractButton *>(button);
  if (!b) {
    ADD_FAILURE() << "no button " << button;
    return {};
  }
  const int before = writes.size();
  b->click();
  if (writes.size() != before + 1) {
    ADD_FAILURE() << button << " made " << writes.size() - before
                  << " requests";
    return {};
  }
  return writes.last();
}

void PageTestRig::PressExpectingNothing(QWidget *page, const char *button) {
  const int before = writes.size();
  page->findChild<QAbstractButton *>(button)->click();
  EXPECT_EQ(writes.size(), before) << button << " sent a request";
}

QByteArray PageTestRig::PrinterReceived() {
  tooltest::Drain(controller, log);
  // Drain's own request goes through the same direct connection, so it is dropped here to keep
  // `writes` to the page's requests.
  writes.removeLast(); // the drain's own request
  return QByteArray::fromStdString(testsupport::ReadFile(dir / "printer.bin"));
}

QByteArray Hex(const char *digits) {
  return QByteArray::fromHex(QByteArray(digits));
}

QByteArray SettingsPacket(const QByteArray &payload) {
  // The length counts the payload plus the checksum byte. An 11-byte payload gives 12, sent low
  // byte first as 0C 00.
  const int n = payload.size() + 1;
  char x = 0;
  for (char c : payload)
    x ^= c;
  return QByteArray("\x1F\x28\x0F", 3) + char(n & 0xFF) + char(n >> 8) +
         payload + x;
}
