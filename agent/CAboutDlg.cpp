/*
 * Builds the about box by hand at fixed dialog-unit positions, measured from the font set first;
 * its one button accepts the dialog.
 */
#include "CAboutDlg.h"

#include "DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Kelvane"));
  // Set before DialogUnits is made, because the unit size comes from this font.
  setFont(QFont(QStringLiteral("宋体"), 9));
  DialogUnits du(this);
  setFixedSize(du.Size(235, 55));

  auto* icon = new QLabel(this);
  icon->setGeometry(du.Rect(11, 17, 20, 20));
  icon->setPixmap(AgentIcon().pixmap(icon->size()));

  auto* version = new QLabel(QStringLiteral("Kelvane 1.0 版"), this);
  version->setTextFormat(Qt::PlainText);
  version->setGeometry(du.Rect(40, 10, 119, 8));

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  du.PlaceButton(ok, 178, 7, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
