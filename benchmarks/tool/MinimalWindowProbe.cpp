// The yardstick: the least a Qt Widgets program does to show a window.
#include "IdleSignal.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1000, 960);
  window.show();
  SignalIdleThenClose(window);
  return app.exec();
}
