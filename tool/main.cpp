#include "DovemarkMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The options QApplication takes from the command line itself. They are
// known here so that they are not taken for mistakes, and handed on in the
// one form Qt reads: "-name value" or "-name".
struct QtOption {
  const char* name;
  bool takesValue;
};
const QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},          {"qwindowgeometry", true},    {"qwindowtitle", true},
    {"qwindowicon", true},     {"geometry", true},           {"title", true},
    {"icon", true},            {"display", true},            {"name", true},
    {"visual", true},          {"session", true},            {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},      {"reverse", false},
    {"widgetcount", false},    {"testability", false},       {"sync", false},
    {"nograb", false},         {"dograb", false},
};

void Print(std::FILE* to, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // Parsed before anything needs a display, so that --help and --version
  // answer anywhere.
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Dovemark, the settings tool for thermal receipt and label printers.\n"
      "Qt's own options (-platform, -display, -style and the like) are handed on to Qt."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  for (const QtOption& o : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(o.name));
    if (o.takesValue) option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  const QString program = QStringLiteral("dovemark");
  if (!parser.parse(arguments)) {
    Print(stderr, program + QStringLiteral(": ") + parser.errorText() +
                      QStringLiteral("\nTry 'dovemark --help' for more information.\n"));
    return 2;
  }
  const bool helpAll = parser.isSet(QStringLiteral("help-all"));
  if (parser.isSet(help) || helpAll) {
    // The help text names the program from the application's arguments.
    QCoreApplication app(argc, argv);
    QString text = parser.helpText();
    if (helpAll) {
      text += QStringLiteral("\nQt's options handed on to Qt:\n");
      for (const QtOption& o : kQtOptions)
        text += QStringLiteral("  -%1%2\n")
                    .arg(QString::fromLatin1(o.name),
                         o.takesValue ? QStringLiteral(" <value>") : QString());
    }
    Print(stdout, text);
    return 0;
  }
  if (parser.isSet(version)) {
    Print(stdout, program + QLatin1Char(' ') + QString::fromLatin1(DOVEMARK_VERSION) + QLatin1Char('\n'));
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    Print(stderr, program + QStringLiteral(": unexpected argument '") +
                      parser.positionalArguments().constFirst() +
                      QStringLiteral("'; Dovemark takes options only.\n"
                                     "Try 'dovemark --help' for more information.\n"));
    return 2;
  }

  std::vector<std::string> qtArguments{argc > 0 ? argv[0] : "dovemark"};
  for (const QtOption& o : kQtOptions) {
    const QString name = QString::fromLatin1(o.name);
    if (!parser.isSet(name)) continue;
    const std::string flag = std::string("-") + o.name;
    if (!o.takesValue) {
      qtArguments.push_back(flag);
      continue;
    }
    for (const QString& value : parser.values(name)) {
      qtArguments.push_back(flag);
      qtArguments.push_back(value.toLocal8Bit().toStdString());
    }
  }

  // Without a display Qt would abort with a platform-plugin error; say
  // plainly what is missing instead.
  if (!parser.isSet(QStringLiteral("platform")) && !HasDisplay()) {
    std::fprintf(stderr,
                 "dovemark: no display to show its window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or without a "
                 "screen under xvfb-run: xvfb-run -a dovemark\n");
    return 1;
  }
  std::vector<char*> qtArgv;
  for (std::string& a : qtArguments) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  return DovemarkMain(int(qtArguments.size()), qtArgv.data());
}
