/*
 * Each modal dialog is a function-local static std::function, set on first use to the Qt call it
 * stands for; every get function and showMessage calls through it, and every set function assigns
 * over it. A replacement therefore lasts for the rest of the run and applies to every later call,
 * so tests set theirs before the code under test opens a dialog.
 */
#include "ModalDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ModalDialogs {

namespace {
// Returning a reference lets the getter and the setter reach the same object; being
// function-local, it is built on its first call rather than at start-up.
SaveFileName &saveFileNameDialog() {
  static SaveFileName dialog = [](QWidget *parent, const QString &caption,
                                  const QString &dir, const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
  };
  return dialog;
}
OpenFileName &openFileNameDialog() {
  static OpenFileName dialog = [](QWidget *parent, const QString &caption,
                                  const QString &dir, const QString &filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
  };
  return dialog;
}

OpenFileNames &openFileNamesDialog() {
  static OpenFileNames dialog = [](QWidget *parent, const QString &caption,
                                   const QString &dir, const QString &filter) {
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
  };
  return dialog;
}

MessageBox &messageBox() {
  static MessageBox box = [](QWidget *parent, QMessageBox::Icon icon,
                             const QString &title, const QString &text) {
    // The box is local and run with exec, so the call blocks until it is dismissed; with only Ok
    // offered, the result is ignored.
    QMessageBox(icon, title, text, QMessageBox::Ok, parent).exec();
  };
  return box;
}
} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption,
                        const QString &dir, const QString &filter) {
  return openFileNameDialog()(parent, caption, dir, filter);
}

void setOpenFileName(OpenFileName dialog) {
  openFileNameDialog() = std::move(dialog);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                             const QString &dir, const QString &filter) {
  return openFileNamesDialog()(parent, caption, dir, filter);
}

void setOpenFileNames(OpenFileNames dialog) {
  openFileNamesDialog() = std::move(dialog);
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text) {
  messageBox()(parent, icon, title, text);
}

void setShowMessage(MessageBox box) { messageBox() = std::move(box); }

QString getSaveFileName(QWidget *parent, const QString &caption,
                        const QString &dir, const QString &filter) {
  return saveFileNameDialog()(parent, caption, dir, filter);
}

void setSaveFileName(SaveFileName dialog) {
  saveFileNameDialog() = std::move(dialog);
}

// Goes through showMessage, so a replaced message box also receives every warning.
void warning(QWidget *parent, const QString &title, const QString &text) {
  showMessage(parent, QMessageBox::Warning, title, text);
}

} // namespace ModalDialogs
