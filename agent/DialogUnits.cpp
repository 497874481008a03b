/*
 * Converts layouts given in dialog units to pixels, using one widget's font metrics measured at
 * construction, so the font must be set before a DialogUnits is made.
 */
#include "DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

DialogUnits::DialogUnits(const QWidget* widget) {
  QFontMetrics metrics(widget->font());
  // At least 1 pixel, so a degenerate font cannot shrink the whole layout to zero.
  charWidth_ = qMax(1, metrics.averageCharWidth());
  charHeight_ = qMax(1, metrics.height());
}

// Rounded to the nearest pixel: with a 7-pixel average width, 50 units give (350 + 2) / 4 = 88.
int DialogUnits::X(int units) const { return (units * charWidth_ + 2) / 4; }
int DialogUnits::Y(int units) const { return (units * charHeight_ + 4) / 8; }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

void DialogUnits::PlaceButton(QWidget* button, int x, int y, int width, int height) const {
  QRect r = Rect(x, y, width, height);
  int needed = button->sizeHint().width();
  // The shortfall is split between both sides, with the odd pixel on the right: a 60-pixel
  // rectangle for a 65-pixel hint grows 2 to the left and 3 to the right.
  if (needed > r.width()) r.adjust(-(needed - r.width()) / 2, 0, (needed - r.width() + 1) / 2, 0);
  button->setGeometry(r);
}

QIcon AgentIcon() { return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon); }
