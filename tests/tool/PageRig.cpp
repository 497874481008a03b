#include "PageRig.h"

#include "ModalDialogs.h"

#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace tooltest {

std::string Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toUpper().toStdString();
}

uint8_t XorOf(const QByteArray& bytes, int from, int count) {
  uint8_t x = 0;
  for (int i = from; i < from + count; ++i) x ^= uint8_t(bytes[i]);
  return x;
}

PageRig::PageRig() {
  g_workController = &controller;
  g_portForm = &portForm;
  auto record = [this](const char* kind) {
    return [this, kind](ZukIOPortConfiguration r, QByteArray data = {}) {
      requests.append({kind, r, data});
    };
  };
  QObject::connect(&controller, &WorkController::doWriteData, record("doWriteData"));
  QObject::connect(&controller, &WorkController::doStudyLabelSensorStrength,
                   record("doStudyLabelSensorStrength"));
  QObject::connect(&controller, &WorkController::doWritePrinterFontFileData,
                   record("doWritePrinterFontFileData"));
  QObject::connect(&controller, &WorkController::doReadPrinterFontFileList,
                   [this](ZukIOPortConfiguration r) {
                     requests.append({"doReadPrinterFontFileList", r, {}});
                   });
  QObject::connect(&controller, &WorkController::doReadPrinterFontFamilies,
                   [this](ZukIOPortConfiguration r) {
                     requests.append({"doReadPrinterFontFamilies", r, {}});
                   });
  ModalDialogs::setShowMessage(
      [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
        if (icon == QMessageBox::Warning)
          warnings << title + ": " + text;
        else
          ADD_FAILURE() << "a message box other than a warning: " << text.toStdString();
      });
  ModalDialogs::setOpenFileName(
      [this](QWidget*, const QString&, const QString&, const QString&) { return openFileAnswer; });
  UseFilePort(filePort);
}

PageRig::~PageRig() {
  ModalDialogs::setShowMessage(
      [](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
        ADD_FAILURE() << "a message box outside a rig: " << text.toStdString();
      });
  ModalDialogs::setOpenFileName(
      [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  g_portForm = nullptr;
  g_workController = nullptr;
}

void PageRig::UseFilePort(const std::string& path) {
  portForm.findChild<QRadioButton*>("rbFile")->setChecked(true);
  portForm.findChild<QLineEdit*>("lineEditFileName")->setText(QString::fromStdString(path));
}

void PageRig::UseTcpPort(const QString& host, uint16_t port) {
  portForm.findChild<QRadioButton*>("rbNet")->setChecked(true);
  portForm.findChild<QComboBox*>("cbxNetAddress")->setCurrentText(host);
  portForm.findChild<QLineEdit*>("lineEditNetPort")->setText(QString::number(port));
}

std::unique_ptr<QSettings> PageRig::Store() {
  return std::make_unique<QSettings>(QString::fromStdString(dir / "store.conf"),
                                     QSettings::IniFormat);
}

QByteArray PageRig::TakeWrite() {
  QList<PageRequest> taken;
  taken.swap(requests);
  if (taken.size() != 1 || taken[0].kind != "doWriteData") {
    QStringList kinds;
    for (const PageRequest& r : taken) kinds << r.kind;
    ADD_FAILURE() << "expected one doWriteData, got: " << kinds.join(", ").toStdString();
    return {};
  }
  return taken[0].data;
}

std::string PageRig::FilePortContent() {
  Drain(controller, log);
  return testsupport::FileExists(filePort) ? testsupport::ReadFile(filePort) : std::string();
}

}  // namespace tooltest
