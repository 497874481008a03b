// Kelvane, the print agent.
#include "CKelvaneApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace {

// True when Qt has somewhere to show a window: a platform chosen
// explicitly, an X display or a Wayland display.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Kelvane"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

  // The options are read before the application object exists, which needs
  // a display: --help and --version work without one.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The print agent: prints the requests a store app on this computer sends over "
      "WebSocket.\nReads config.txt from the working folder and writes log.txt there."));
  // Not addHelpOption(): its --help-all lists Qt's own options, which the
  // agent does not take.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                QStringLiteral("Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "kelvane: %s\nTry 'kelvane --help'.\n",
                 qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(help)) {
    // The help text names the program from the application's arguments;
    // a core application needs no display.
    QCoreApplication core(argc, argv);
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("kelvane %s\n", qPrintable(QApplication::applicationVersion()));
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "kelvane: takes no arguments (got '%s')\nTry 'kelvane --help'.\n",
                 qPrintable(parser.positionalArguments().first()));
    return 2;
  }
  // Without a display Qt would abort with a platform-plugin error; say
  // plainly what is missing instead.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "kelvane: no display to show its window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set); start it in a desktop session, or on a virtual "
                 "display with: xvfb-run -a kelvane\n");
    return 1;
  }

  QApplication qtApp(argc, argv);
  // Message boxes need the application object, so the agent's application
  // is made after it rather than before main.
  CKelvaneApp app;
  return app.InitInstance();
}
