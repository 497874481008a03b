// The dovemark program on the command line, run as a process without any
// display: --help and --version answer, anything unknown is refused with
// exit status 2, and Qt's own options still reach Qt.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Outcome {
  // The status starts at -1 so that a run that never reports a status cannot pass for a success.
  int status = -1;
  bool crashed = false;
  QString out, err;
};

Outcome Dovemark(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With no display variables and no platform named, dovemark runs the way it would on a machine
  // without a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(env);
  // No core file when Qt aborts for want of a platform.
  process.start("sh", QStringList{"-c", "ulimit -c 0; exec \"$0\" \"$@\"", DOVEMARK_BINARY} +
                          arguments);
  Outcome run;
  // A run that hangs is killed after 60 seconds, and its output so far is still collected.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "dovemark did not end";
  }
  run.status = process.exitCode();
  run.crashed = process.exitStatus() == QProcess::CrashExit;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    const Outcome run = Dovemark({help});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--version")) << run.out.toStdString();
    // Besides dovemark's own options, the short help must mention that Qt's options are passed on
    // to Qt.
    EXPECT_TRUE(run.out.contains("-platform")) << "says Qt's options are handed on";
    EXPECT_EQ(run.err, "");
  }
  const Outcome all = Dovemark({"--help-all"});
  EXPECT_EQ(all.status, 0);
  EXPECT_TRUE(all.out.contains("\n  -platform <value>\n")) << all.out.toStdString();
  for (QStringList version : {QStringList{"--version"}, QStringList{"-v"},
                              QStringList{"-style", "fusion", "--version"}}) {
    SCOPED_TRACE(version.join(' ').toStdString());
    const Outcome run = Dovemark(version);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QString("dovemark %1\n").arg(PROJECT_VERSION));
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, WhatItDoesNotKnowIsRefusedWithStatus2) {
  struct Case {
    QStringList arguments;
    QString error;
  } cases[] = {
      {{"--frobnicate"}, "dovemark: Unknown option 'frobnicate'."},
      {{"-x"}, "dovemark: Unknown option 'x'."},
      {{"--version=2"}, "dovemark: Unexpected value after '--version'."},
      {{"-platform"}, "dovemark: Missing value after '-platform'."},
      {{"settings.conf"}, "dovemark: unexpected argument 'settings.conf'; Dovemark takes options only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome run = Dovemark(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.out, "");
    // Every refusal prints the specific error and then the same hint line, both to standard error
    // and with nothing on standard output.
    EXPECT_EQ(run.err, c.error + "\nTry 'dovemark --help' for more information.\n");
  }
}

TEST(CommandLine, WithoutADisplayItSaysSo) {
  const Outcome run = Dovemark({});
  // With no arguments, the lack of a display is reported with status 1, which is distinct from the
  // status 2 used for bad arguments.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith("dovemark: no display")) << run.err.toStdString();
}

// A platform named on the command line is Qt's to load, in either form;
// one that does not exist makes Qt itself stop.
TEST(CommandLine, QtsOwnOptionsReachQt) {
  for (QStringList arguments : {QStringList{"-platform", "nosuchplatform"},
                                QStringList{"--platform=nosuchplatform", "-style", "fusion"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome run = Dovemark(arguments);
    // Qt may abort or exit with an error, so either outcome counts. Status 2 would mean dovemark's
    // own parser refused the option instead of passing it to Qt.
    EXPECT_TRUE(run.crashed || run.status != 0);
    EXPECT_NE(run.status, 2);
    EXPECT_TRUE(run.err.contains("Qt platform plugin \"nosuchplatform\"")) << run.err.toStdString();
  }
}

}  // namespace
