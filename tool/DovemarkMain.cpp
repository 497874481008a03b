#include "DovemarkMain.h"

#include "MainForm.h"

#include <QApplication>
#include <QTranslator>

int DovemarkMain(int argc, char** argv, const std::function<void(MainForm&)>& beforeLoop) {
  QApplication app(argc, argv);
  // The resources hold no translation: the translator stays empty and the
  // texts show as written.
  QTranslator translator;
  (void)translator.load(QStringLiteral(":/translations/en_US.qm"));
  app.installTranslator(&translator);

  MainForm window;
  window.resizeWithinScreen(QSize(1000, 960));
  window.show();
  if (beforeLoop) beforeLoop(window);
  return app.exec();
}
