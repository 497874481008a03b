#include "ModalDialogs.h"

#include <QFileDialog>

namespace ModalDialogs {

namespace {
SaveFileName& saveFileNameDialog() {
  static SaveFileName dialog = [](QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
  };
  return dialog;
}
}  // namespace

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter) {
  return saveFileNameDialog()(parent, caption, dir, filter);
}

void setSaveFileName(SaveFileName dialog) { saveFileNameDialog() = std::move(dialog); }

}  // namespace ModalDialogs
