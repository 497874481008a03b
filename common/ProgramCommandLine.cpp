/*
 * Reads the command line with QCommandLineParser before any QApplication exists. Help and version
 * are printed here, and parse errors and positional arguments are refused. A missing display is
 * reported unless -platform was given. Qt's own options that were set are rebuilt as a separate
 * argument list, in table order. read must run first; qtArgc and qtArgv then give QApplication the
 * program path plus those options. qtArgv's pointers point into qtArguments_, so they are valid
 * only while the object lives and read is not called again.
 */
#include "ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The options QApplication takes from the command line itself. They are
// known here so that they are not taken for mistakes, and handed on in the
// one form Qt reads: "-name value" or "-name".
struct QtOption {
  const char* name;
  bool takesValue;
};
// This order is the order in which options are handed on to Qt and listed by --help-all.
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
  // The locale's 8-bit encoding mirrors how the arguments were decoded.
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

}  // namespace

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ProgramCommandLine::ProgramCommandLine(QString program, QString title, QString version,
                                       QString description)
    : program_(std::move(program)),
      title_(std::move(title)),
      version_(std::move(version)),
      description_(std::move(description)) {}

int ProgramCommandLine::read(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  // Single-dash words parse as whole option names, so "-platform xcb" is the option platform and
  // not the letters p, l, a and so on.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      description_ +
      QStringLiteral("\nQt's own options (-platform, -display, -style and the like) are handed "
                     "on to Qt."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  for (const QtOption& o : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(o.name));
    if (o.takesValue) option.setValueName(QStringLiteral("value"));
    // Hidden options are accepted and parsed, but --help lists only the program's own; --help-all
    // adds them below.
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  const QString tryHelp =
      QStringLiteral("\nTry '%1 --help' for more information.\n").arg(program_);
  if (!parser.parse(arguments)) {
    Print(stderr, program_ + QStringLiteral(": ") + parser.errorText() + tryHelp);
    return 2;
  }
  // "help-all" is the extra option that addHelpOption registers alongside --help.
  const bool helpAll = parser.isSet(QStringLiteral("help-all"));
  if (parser.isSet(help) || helpAll) {
    // The help text names the program from the application's arguments;
    // a core application needs no display.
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
    Print(stdout, program_ + QLatin1Char(' ') + version_ + QLatin1Char('\n'));
    return 0;
  }
  // Only the first stray argument is named in the message.
  if (!parser.positionalArguments().isEmpty()) {
    Print(stderr, program_ + QStringLiteral(": unexpected argument '") +
                      parser.positionalArguments().constFirst() +
                      QStringLiteral("'; %1 takes options only.").arg(title_) + tryHelp);
    return 2;
  }
  // An explicit -platform, such as "-platform offscreen" with no DISPLAY, skips the display check.
  if (!parser.isSet(QStringLiteral("platform")) && !HasDisplay()) {
    Print(stderr, QStringLiteral("%1: no display to show its window on (neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set); start it in a desktop session, or "
                                 "on a virtual display with: xvfb-run -a %1\n")
                      .arg(program_));
    return 1;
  }

  // The first element is argv[0], or the program's name when argc is 0.
  qtArguments_.assign(1, argc > 0 ? argv[0] : program_.toLocal8Bit().toStdString());
  for (const QtOption& o : kQtOptions) {
    const QString name = QString::fromLatin1(o.name);
    if (!parser.isSet(name)) continue;
    const std::string flag = std::string("-") + o.name;
    // Options without a value are handed on once, however often they were given.
    if (!o.takesValue) {
      qtArguments_.push_back(flag);
      continue;
    }
    // Repeated options keep each value: "-style a -style b" becomes two flag and value pairs.
    for (const QString& value : parser.values(name)) {
      qtArguments_.push_back(flag);
      qtArguments_.push_back(value.toLocal8Bit().toStdString());
    }
  }
  // -1 tells the caller to go on and start the application.
  return -1;
}

char** ProgramCommandLine::qtArgv() {
  // The array is rebuilt on each call from qtArguments_, and the trailing null ends it as argv's
  // form expects; qtArgc does not count it.
  qtArgv_.clear();
  for (std::string& a : qtArguments_) qtArgv_.push_back(a.data());
  qtArgv_.push_back(nullptr);
  return qtArgv_.data();
}
