#include "ModalDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ModalDialogs {

namespace {
SaveFileName& saveFileNameDialog() {
  static SaveFileName dialog = [](QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
  };
  return dialog;
}

OpenFileName& openFileNameDialog() {
  static OpenFileName dialog = [](QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
  };
  return dialog;
}

Warning& warningBox() {
  static Warning box = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
  };
  return box;
}
}  // namespace

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter) {
  return saveFileNameDialog()(parent, caption, dir, filter);
}

void setSaveFileName(SaveFileName dialog) { saveFileNameDialog() = std::move(dialog); }

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter) {
  return openFileNameDialog()(parent, caption, dir, filter);
}

void setOpenFileName(OpenFileName dialog) { openFileNameDialog() = std::move(dialog); }

void warning(QWidget* parent, const QString& title, const QString& text) {
  warningBox()(parent, title, text);
}

void setWarning(Warning box) { warningBox() = std::move(box); }

}  // namespace ModalDialogs
