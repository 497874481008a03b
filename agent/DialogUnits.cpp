#include "DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

DialogUnits::DialogUnits(const QWidget* widget) {
  QFontMetrics metrics(widget->font());
  charWidth_ = qMax(1, metrics.averageCharWidth());
  charHeight_ = qMax(1, metrics.height());
}

int DialogUnits::X(int units) const { return (units * charWidth_ + 2) / 4; }
int DialogUnits::Y(int units) const { return (units * charHeight_ + 4) / 8; }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

QIcon AgentIcon() { return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon); }
