#pragma once
// The modal dialogs the tool opens, behind one seam: tests replace them so
// that no dialog ever waits for a user.
#include <QString>

#include <functional>

class QWidget;

namespace ModalDialogs {

using SaveFileName = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)>;

// Qt's save-file dialog unless replaced; an empty text when cancelled.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter);
void setSaveFileName(SaveFileName dialog);

using OpenFileName = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)>;

// Qt's open-file dialog unless replaced; an empty text when cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter);
void setOpenFileName(OpenFileName dialog);

using Warning = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

// A warning box with an OK button unless replaced.
void warning(QWidget* parent, const QString& title, const QString& text);
void setWarning(Warning box);

}  // namespace ModalDialogs
