// Kelvane, the print agent.
#include "CKelvaneApp.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvane"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
  // Message boxes need the application object, so the agent's application
  // is made after it rather than before main.
  CKelvaneApp app;
  return app.InitInstance();
}
