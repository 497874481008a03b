#pragma once
// The modal dialogs the tool opens, behind one seam: tests replace them so
// that no dialog ever waits for a user.
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ModalDialogs {

using SaveFileName =
    std::function<QString(QWidget *parent, const QString &caption,
                          const QString &dir, const QString &filter)>;

// Qt's save-file dialog unless replaced; an empty text when cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption,
                        const QString &dir, const QString &filter);
void setSaveFileName(SaveFileName dialog);

using OpenFileName = SaveFileName;
using OpenFileNames =
    std::function<QStringList(QWidget *parent, const QString &caption,
                              const QString &dir, const QString &filter)>;
using MessageBox =
    std::function<void(QWidget *parent, QMessageBox::Icon icon,
                       const QString &title, const QString &text)>;

// Qt's open-file dialogs unless replaced; empty when cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption,
                        const QString &dir, const QString &filter);
void setOpenFileName(OpenFileName dialog);
QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                             const QString &dir, const QString &filter);
void setOpenFileNames(OpenFileNames dialog);

// A message box with one Ok button, Qt's unless replaced.
void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text);
void setShowMessage(MessageBox box);

// showMessage with the warning icon.
void warning(QWidget *parent, const QString &title, const QString &text);

} // namespace ModalDialogs
