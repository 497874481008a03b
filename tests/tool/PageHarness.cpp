/*
 * Builds the surroundings a settings page expects from the main window. The harness points the
 * process-wide controller and port form pointers at its own members, sets the port form to a file
 * port in its temporary folder, and puts the secret key path there. Emitted write requests are
 * recorded, and the worker's result messages are counted, so WaitForWorker can compare the two
 * counts. The dialog seams record calls instead of showing anything, and the destructor puts no-op
 * seams back and clears the pointers.
 */
#include "PageHarness.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTextEdit>
#include <QtTest/QtTest>

#include "ModalDialogs.h"
#include "PortForm.h"
#include "SecretSettings.h"

namespace tooltest {

PageHarness::PageHarness() {
  g_workController = &controller;
  portForm = std::make_unique<PortForm>();
  g_portForm = portForm.get();
  portForm->findChild<QRadioButton*>("rbFile")->setChecked(true);
  portForm->findChild<QLineEdit*>("lineEditFileName")->setText(QString::fromStdString(PortFile()));
  pages::SetSecretKeyPathForTesting(QString::fromStdString(dir / "keys/secret.key"));

  // Same thread: the request reaches this lambda before the worker's queue.
  QObject::connect(&controller, &WorkController::doWriteData, &context,
                   [this](ZukIOPortConfiguration, QByteArray data) { requests << data; });
  // Both results count, so written reaches requests.size() even when a write fails, and
  // WaitForWorker does not sit out its timeout.
  QObject::connect(controller.worker(), &WorkObject::onMessage, &context, [this](QString m) {
    if (m == QLatin1String("Write Success") || m == QLatin1String("Write Failed")) ++written;
  });
  ModalDialogs::setShowMessage(
      [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
        // Warning boxes get no prefix; other boxes carry their icon number, so an Information box
        // becomes "[1] title: text".
        const QString kind =
            icon == QMessageBox::Warning ? QString() : QStringLiteral("[%1] ").arg(int(icon));
        warnings << kind + title + ": " + text;
      });
  ModalDialogs::setOpenFileName(
      [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
        openDialogs << caption + " | " + start + " | " + filter;
        return nextOpenFileName;
      });
}

PageHarness::~PageHarness() {
  // Nothing of this harness may outlive it in the dialog seam.
  ModalDialogs::setShowMessage(
      [](QWidget*, QMessageBox::Icon, const QString&, const QString&) {});
  ModalDialogs::setOpenFileName(
      [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  // The global is cleared before the form is destroyed, so nothing can reach a deleted form
  // through it.
  g_portForm = nullptr;
  portForm.reset();
  g_workController = nullptr;
}

std::unique_ptr<QSettings> PageHarness::Store() {
  return std::make_unique<QSettings>(QString::fromStdString(dir / "store.conf"),
                                     QSettings::IniFormat);
}

QByteArray PageHarness::StoreFileBytes() const {
  QFile file(QString::fromStdString(dir / "store.conf"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PageHarness::WaitForWorker(int timeoutMs) {
  // qWaitFor processes events between checks, so messages delivered to the context object are
  // counted while it waits.
  return QTest::qWaitFor([this] { return written >= requests.size(); }, timeoutMs);
}

// Bytes 1F 28 71 print as "1F 28 71". The char* overload first parses digits such as "1f2871", so
// both sides of a comparison end up in one form.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }
QString Hex(const char* hex) { return Hex(QByteArray::fromHex(hex)); }

void ExpectEveryControlNamed(QWidget* page) {
  QSet<QWidget*> labelled;
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->buddy() && !label->text().trimmed().isEmpty()) labelled << label->buddy();
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const bool input = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w);
    const std::string what = w->objectName().toStdString();
    // A line edit whose parent is a combo box is skipped; the combo box itself is checked as the
    // input.
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (w->inherits("QTabBar") || w->inherits("QToolButton")) continue;
    if (input) {
      EXPECT_TRUE(labelled.contains(w) || !w->accessibleName().trimmed().isEmpty()) << what;
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_FALSE(button->text().trimmed().isEmpty()) << what;
    }
  }
}

}  // namespace tooltest
