/*
 * Helpers that build and format the printer's byte sequences, an accessibility check over a page's
 * controls, and PageRig, which sits behind the process-wide controller and port form pointers for
 * its lifetime. The constructor points the port form at a file in the rig's folder. It records
 * each controller request as a PageRequest named after its signal, and it replaces the message box
 * and file dialog seams with recorders. TakeWrite and WrittenToPort consume the recorded requests;
 * Writes, Warnings and DialogTexts only read them.
 */
#include "PageRig.h"

#include "ModalDialogs.h"
#include "SecretSettings.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QTextEdit>

namespace tooltest {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// Parses the digits, then reformats them, so "1f2871" and "1F 28 71" both give "1F 28 71".
QString Hex(const char* digits) { return Hex(FromHex(digits)); }

QByteArray FromHex(const char* digits) { return QByteArray::fromHex(QByteArray(digits)); }

uint8_t XorOf(const QByteArray& bytes, int from, int count) {
  uint8_t x = 0;
  // For bytes 01 02 03, the result is 01 ^ 02 ^ 03 = 00; a count of 0 gives 0.
  for (int i = from; i < from + count; ++i) x ^= uint8_t(bytes[i]);
  return x;
}

QByteArray SettingsPacket(const QByteArray& payload) {
  // n goes out low byte first. Payload AA BB gives n = 3 and the packet 1F 28 0F 03 00 AA BB 11,
  // since AA ^ BB = 11.
  const int n = payload.size() + 1;
  return QByteArray("\x1F\x28\x0F", 3) + char(n & 0xFF) + char(n >> 8) + payload +
         char(XorOf(payload, 0, payload.size()));
}

QStringList RowTexts(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

void ExpectEveryControlNamed(QWidget* page) {
  QSet<QWidget*> labelled;
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->buddy() && !label->text().trimmed().isEmpty()) labelled << label->buddy();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const bool input = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w);
    const std::string what = w->objectName().toStdString();
    // A line edit whose parent is a combo box is skipped, so only the combo box itself is checked
    // as the input.
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (w->inherits("QTabBar") || w->inherits("QToolButton")) continue;
    if (input) {
      EXPECT_TRUE(labelled.contains(w) || !w->accessibleName().trimmed().isEmpty()) << what;
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_FALSE(button->text().trimmed().isEmpty()) << what;
    }
  }
}

PageRig::PageRig() {
  g_workController = &controller;
  // The port form is a member, so this pointer stays valid until the destructor clears it.
  g_portForm = &portForm;
  portForm.findChild<QRadioButton*>("rbFile")->setChecked(true);
  portForm.findChild<QLineEdit*>("lineEditFileName")->setText(QString::fromStdString(filePort));
  pages::SetSecretKeyPathForTesting(Path("keys/secret.key"));

  // Same thread: each request is recorded before its emit returns.
  auto record = [this](const char* kind) {
    return [this, kind](ZukIOPortConfiguration r, QByteArray data) {
      requests.append({kind, r, data});
    };
  };
  auto recordRead = [this](const char* kind) {
    // Read requests carry no payload, so their data stays empty.
    return [this, kind](ZukIOPortConfiguration r) { requests.append({kind, r, {}}); };
  };
  // Connections without a context object run directly in the emitting thread, so Sent and
  // ExpectNothingSent see a request as soon as the click returns.
  QObject::connect(&controller, &WorkController::doWriteData, record("doWriteData"));
  QObject::connect(&controller, &WorkController::doStudyLabelSensorStrength,
                   record("doStudyLabelSensorStrength"));
  QObject::connect(&controller, &WorkController::doWritePrinterFontFileData,
                   record("doWritePrinterFontFileData"));
  QObject::connect(&controller, &WorkController::doReadPrinterParameters,
                   recordRead("doReadPrinterParameters"));
  QObject::connect(&controller, &WorkController::doReadPrinterFontFileList,
                   recordRead("doReadPrinterFontFileList"));
  QObject::connect(&controller, &WorkController::doReadPrinterFontFamilies,
                   recordRead("doReadPrinterFontFamilies"));

  ModalDialogs::setShowMessage(
      [this](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        messages << Message{parent, icon, title, text};
        // The box is recorded before the check, so Warnings still lists an unexpected one.
        if (icon != QMessageBox::Warning && !otherBoxesExpected)
          ADD_FAILURE() << "a message box other than a warning: " << title.toStdString() << ": "
                        << text.toStdString();
      });
  ModalDialogs::setOpenFileName(
      [this](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        dialogs << Dialog{parent, caption, start, filter};
        return openFileAnswer;
      });
  ModalDialogs::setOpenFileNames(
      [this](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        dialogs << Dialog{parent, caption, start, filter};
        return openFilesAnswer;
      });
}

PageRig::~PageRig() {
  // Nothing of this rig may outlive it in the dialog seam.
  ModalDialogs::setShowMessage(
      [](QWidget*, QMessageBox::Icon, const QString& title, const QString& text) {
        // Once the rig is gone, any box at all fails the test, because nothing is left to record
        // it.
        ADD_FAILURE() << "a message box outside a rig: " << title.toStdString() << ": "
                      << text.toStdString();
      });
  ModalDialogs::setOpenFileName(
      [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  ModalDialogs::setOpenFileNames(
      [](QWidget*, const QString&, const QString&, const QString&) { return QStringList(); });
  pages::SetSecretKeyPathForTesting(QString());
  g_portForm = nullptr;
  g_workController = nullptr;
}

void PageRig::UseTcpPort(const QString& host, uint16_t port) {
  portForm.findChild<QRadioButton*>("rbNet")->setChecked(true);
  portForm.findChild<QComboBox*>("cbxNetAddress")->setCurrentText(host);
  portForm.findChild<QLineEdit*>("lineEditNetPort")->setText(QString::number(port));
}

std::unique_ptr<QSettings> PageRig::Store() const {
  // Each call opens a new object on the same file. QSettings writes pending changes back when it
  // is destroyed, so a store dropped after saveSettings leaves them in the file.
  return std::make_unique<QSettings>(Path("store.conf"), QSettings::IniFormat);
}

QByteArray PageRig::StoreFileText() const {
  // Reads the file directly, so it holds only what a store object has already written; empty when
  // the file cannot be opened.
  QFile file(Path("store.conf"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PageRig::Path(const char* name) const { return QString::fromStdString(dir / name); }

QString PageRig::WriteFile(const char* name, const QByteArray& bytes) const {
  const QString path = Path(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  EXPECT_EQ(file.write(bytes), bytes.size()) << name;
  return path;
}

QList<QByteArray> PageRig::Writes() const {
  QList<QByteArray> writes;
  for (const PageRequest& r : requests)
    if (r.kind == QLatin1String("doWriteData")) writes << r.data;
  return writes;
}

QByteArray PageRig::TakeWrite() {
  QList<PageRequest> taken;
  taken.swap(requests);
  // The swap empties requests first, so the next take starts afresh even after a failure.
  if (taken.size() != 1 || taken[0].kind != QLatin1String("doWriteData")) {
    QStringList kinds;
    for (const PageRequest& r : taken) kinds << r.kind;
    // A read followed by a write fails with "expected one doWriteData, got:
    // doReadPrinterParameters, doWriteData".
    ADD_FAILURE() << "expected one doWriteData, got: " << kinds.join(", ").toStdString();
    return {};
  }
  return taken[0].data;
}

QByteArray PageRig::WrittenToPort() {
  Drain(controller, log);
  // After this, requests holds only the page's own requests, and the file holds every write made
  // since the rig began.
  requests.removeLast();  // the drain's own request
  QFile file(QString::fromStdString(filePort));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList PageRig::Warnings() const {
  QStringList texts;
  for (const Message& m : messages) {
    const QString kind =
        m.icon == QMessageBox::Warning ? QString() : QStringLiteral("[%1] ").arg(int(m.icon));
    // Information is icon 1, so such a box reads "[1] title: text".
    texts << kind + m.title + ": " + m.text;
  }
  return texts;
}

QStringList PageRig::DialogTexts() const {
  QStringList texts;
  for (const Dialog& d : dialogs) texts << d.caption + " | " + d.dir + " | " + d.filter;
  return texts;
}

}  // namespace tooltest
