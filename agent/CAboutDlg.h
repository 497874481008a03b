#pragma once
#include <QDialog>

// The about box: the application's icon, name and version, and one button.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
