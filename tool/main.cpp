/*
 * Reads the command line first: a status of zero or above is returned at once, and a negative one
 * hands the remaining arguments to DovemarkMain.
 */
#include "DovemarkMain.h"
#include "ProgramCommandLine.h"

int main(int argc, char** argv) {
  ProgramCommandLine commandLine(
      QStringLiteral("dovemark"), QStringLiteral("Dovemark"), QStringLiteral(DOVEMARK_VERSION),
      QStringLiteral("Dovemark, the settings tool for thermal receipt and label printers."));
  const int status = commandLine.read(argc, argv);
  if (status >= 0) return status;
  return DovemarkMain(commandLine.qtArgc(), commandLine.qtArgv());
}
