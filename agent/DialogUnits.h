#pragma once
// The dialogs' layout in dialog units (a quarter of the font's average
// character width across, an eighth of its height down), so that the
// windows keep their proportions with any font.
#include <QIcon>
#include <QRect>
#include <QWidget>

class DialogUnits {
 public:
  explicit DialogUnits(const QWidget* widget);
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;
  // Places a button on its rectangle, widened about its centre when its
  // text needs more room than the rectangle gives.
  void PlaceButton(QWidget* button, int x, int y, int width, int height) const;

 private:
  int X(int units) const;
  int Y(int units) const;
  int charWidth_;
  int charHeight_;
};

// The application's icon.
QIcon AgentIcon();
