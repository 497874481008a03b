#pragma once
// The command line of the two Qt programs (dovemark, kelvane), read before
// anything needs a display: --help and --version answer anywhere, Qt's own
// options (-platform, -style, ...) are handed on to QApplication, anything
// else is refused with status 2, and a program started without a display
// says so in one line instead of letting Qt abort.
#include <QString>

#include <string>
#include <vector>

class ProgramCommandLine {
 public:
  // program: the command's name ("dovemark"); title: its name in prose.
  ProgramCommandLine(QString program, QString title, QString version, QString description);

  // Reads argv. Returns -1 when the program goes on, otherwise the status to
  // exit with, its answer or error already printed.
  int read(int argc, char** argv);

  // The arguments for QApplication: the program's path and Qt's options.
  int qtArgc() const { return int(qtArguments_.size()); }
  char** qtArgv();

 private:
  QString program_, title_, version_, description_;
  std::vector<std::string> qtArguments_;
  std::vector<char*> qtArgv_;
};

// True when Qt has somewhere to show a window: a platform chosen
// explicitly, an X display or a Wayland display.
bool HasDisplay();
