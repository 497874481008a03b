// Kelvane, the print agent.
#include "CKelvaneApp.h"

#include "ProgramCommandLine.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Kelvane"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

  ProgramCommandLine commandLine(
      QStringLiteral("kelvane"), QStringLiteral("Kelvane"), QApplication::applicationVersion(),
      QStringLiteral("The print agent: prints the requests a store app on this computer sends "
                     "over WebSocket.\nReads config.txt from the working folder and writes "
                     "log.txt there."));
  const int status = commandLine.read(argc, argv);
  if (status >= 0) return status;

  int qtArgc = commandLine.qtArgc();
  QApplication qtApp(qtArgc, commandLine.qtArgv());
  // Message boxes need the application object, so the agent's application
  // is made after it rather than before main.
  CKelvaneApp app;
  return app.InitInstance();
}
