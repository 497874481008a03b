// The agent's dialog and a whole run of the application, offscreen: the
// texts, the two buttons through the configured back-end, Enter, the about
// box, the message boxes, and start-up and shutdown in order.
#include "AgentLog.h"
#include "AgentMessageBox.h"
#include "AgentSettings.h"
#include "AgentTestSupport.h"
#include "CAboutDlg.h"
#include "CKelvaneApp.h"
#include "CKelvaneDlg.h"
#include "PortTestPeers.h"
#include "PrintJob.h"
#include "Printer.h"
#include "RequestServer.h"
#include "SocatPty.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <QDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using agenttest::AgentEnvironment;
using agenttest::kInit;
using agenttest::ReadToEnd;
using porttest::Fd;
using porttest::TcpListener;

namespace {

// The welcome line as it is printed, ending in a space that the content edit's text does not have;
// each expected job below is this line followed by two CR LF pairs.
const std::string kWelcome = "Hi there, Welcome to Pelko Agent App!! ";

// Widgets need the application first.
struct QtApplication {
  QtApplication() { agenttest::EnsureQtApplication(); }
};

// Each test gets a new dialog whose print jobs go to a local TCP listener, set up as the network
// printer in SetUp.
class AgentDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs after every member is constructed, so the listener already has its port when the
    // configuration is pointed at it.
    ASSERT_TRUE(printer.ok());
    agenttest::UseNetworkPrinter(printer.Port());
  }

  // findChild searches the whole widget tree and returns null when no child of type T has that
  // object name.
  template <typename T>
  T* Child(const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }

  // Reads the next job that reaches the listener, waiting at most timeoutMs; the Enter test reads
  // with a 200 ms wait and expects "(nothing)" when no job came.
  std::string Printed(int timeoutMs = 3000) { return agenttest::NextJob(printer.fd(), timeoutMs); }

  // Members are constructed in declaration order, so the application, the environment and the
  // listener all exist before the dialog is built, and the dialog is destroyed first.
  QtApplication qt;
  AgentEnvironment env;
  TcpListener printer;
  CKelvaneDlg dialog;
};

TEST_F(AgentDialog, ShowsItsTexts) {
  EXPECT_EQ(dialog.windowTitle(), "Pelko App Agent v5.1");
  EXPECT_EQ(Child<QPlainTextEdit>("content")->toPlainText(),
            "Hi there, Welcome to Pelko Agent App!!");
  EXPECT_EQ(Child<QLineEdit>("status")->text(), "Thermal print");
  EXPECT_TRUE(Child<QLineEdit>("status")->isReadOnly());
  EXPECT_EQ(Child<QPushButton>("openDrawer")->text(), "Open Drawer");
  EXPECT_EQ(Child<QPushButton>("testReceipt")->text(), "Test Receipt");
  QStringList groups;
  for (auto* g : dialog.findChildren<QGroupBox*>()) groups << g->title();
  // The dialog has two group boxes in findChildren order, the first titled and the second with an
  // empty title.
  EXPECT_EQ(groups, (QStringList{"Thermal Printer content", ""}));
  // The about item, after a separator, at the end of the dialog's menu.
  QList<QAction*> actions = dialog.actions();
  // Exactly two actions: the separator, then the about item.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_TRUE(actions[0]->isSeparator());
  EXPECT_EQ(actions[1]->text(), "Pelko Thermal Printer Application");
  // No button is a default button: Enter is the dialog's own.
  EXPECT_FALSE(Child<QPushButton>("testReceipt")->autoDefault());
  EXPECT_FALSE(Child<QPushButton>("openDrawer")->autoDefault());
}

// The job is built from the welcome line. The status text set here and the text typed into the
// content edit do not change what is printed.
TEST_F(AgentDialog, TestReceiptPrintsTheWelcomeLineNotWhatWasTyped) {
  dialog.SetStatusText("PORT - 12009");
  EXPECT_EQ(Child<QLineEdit>("status")->text(), "PORT - 12009");
  Child<QPlainTextEdit>("content")->setPlainText("typed by someone");
  QTest::mouseClick(Child<QPushButton>("testReceipt"), Qt::LeftButton);
  // Blocks until the dialog's queued jobs are done, so the whole job has reached the listener
  // before Printed reads it.
  dialog.WaitForJobs();
  EXPECT_EQ(Printed(), kInit + kWelcome + "\r\n\r\n");
}

TEST_F(AgentDialog, TestReceiptPrintsTheLastRequestsCopies) {
  {
    // The settings are written while holding PrintLock, the same recursive mutex the label tests
    // take around printing.
    std::lock_guard<std::recursive_mutex> lock(PrintLock());
    g_agentSettings.copies = 3;
  }
  dialog.OnTestReceipt();
  dialog.WaitForJobs();
  std::string copy = kWelcome + "\r\n\r\n";
  // With copies = 3 the job is kInit once, followed by the line and its two CR LF pairs three
  // times in a row.
  EXPECT_EQ(Printed(), kInit + copy + copy + copy);
}

// The drawer is a pty linked at dev/usb/lp0 inside the environment. The click writes a five-byte
// pulse there and puts the welcome text back in the content edit.
TEST_F(AgentDialog, OpenDrawerPulsesAndRestoresTheText) {
  testsupport::SocatPty drawer;
  ASSERT_TRUE(drawer.ok());
  // The link is made before the click because the pulse is written to that path.
  ASSERT_TRUE(agenttest::MakeLink(drawer.PortPath(), env.Path("dev/usb/lp0")));
  Child<QPlainTextEdit>("content")->setPlainText("typed by someone");
  QTest::mouseClick(Child<QPushButton>("openDrawer"), Qt::LeftButton);
  dialog.WaitForJobs();
  EXPECT_EQ(Child<QPlainTextEdit>("content")->toPlainText(),
            "Hi there, Welcome to Pelko Agent App!!");
  // Reads exactly the five bytes the click wrote, from the far end of the pty.
  testsupport::Bytes pulse = drawer.ReadFar(5);
  EXPECT_EQ(std::string(pulse.begin(), pulse.end()), "\x1B\x70\x30\x19\xFA");
}

// Enter in the content edit adds a line break and prints nothing. Enter in the status field prints
// the welcome line.
TEST_F(AgentDialog, EnterPrintsExceptInTheContentEdit) {
  // The dialog must be shown and exposed so that focus and key events reach its widgets.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* content = Child<QPlainTextEdit>("content");
  content->setFocus();
  QTest::keyClick(content, Qt::Key_Return);
  dialog.WaitForJobs();
  EXPECT_EQ(Printed(200), "(nothing)");
  // The cursor sits at the start of the text, so the line break lands before the welcome line.
  EXPECT_EQ(content->toPlainText(), "\nHi there, Welcome to Pelko Agent App!!");

  auto* status = Child<QLineEdit>("status");
  status->setFocus();
  QTest::keyClick(status, Qt::Key_Return);
  dialog.WaitForJobs();
  EXPECT_EQ(Printed(), kInit + kWelcome + "\r\n\r\n");
  EXPECT_TRUE(dialog.isVisible());  // Enter never closes the dialog
  dialog.hide();
}

// Runs fn on the GUI thread as soon as a modal window is up.
void WhenModal(std::function<void(QWidget*)> fn) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, fn] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      fn(w);
    }
  });
  timer->start();
}

TEST_F(AgentDialog, AboutBoxOpensFromTheMenuAndClosesWithItsButton) {
  QString title, text;
  WhenModal([&](QWidget* w) {
    title = w->windowTitle();
    // Joins the text of every label in the box, in findChildren order.
    for (auto* l : w->findChildren<QLabel*>()) text += l->text();
    QTest::mouseClick(w->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
  });
  // trigger opens the about box modally and returns only after the IDOK click closes it, so title
  // and text are already filled in when the checks run.
  dialog.actions()[1]->trigger();
  EXPECT_EQ(title, "关于 Kelvane");
  EXPECT_EQ(text, "Kelvane 1.0 版");
}

// Show is called from a worker thread, yet the box appears on the GUI thread, and the worker stays
// blocked until the box is closed.
TEST(AgentMessageBoxes, AnotherThreadWaitsForTheGuiThreadsBox) {
  agenttest::EnsureQtApplication();
  std::atomic<bool> shown{false}, done{false};
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    text = box->text();
    icon = box->icon();
    shown = true;
    // done is still false while the box is up, which shows that Show has not returned yet.
    EXPECT_FALSE(done.load());  // the caller is still waiting
    box->button(QMessageBox::Ok)->click();
  });
  std::thread caller([&] {
    AgentMessageBox::Show("Printer not connected");
    done = true;
  });
  // The main thread has to process events so the box can appear and the WhenModal timer can fire.
  // It keeps doing so until the worker finishes.
  WaitProcessingEvents([&] { return done.load(); });
  caller.join();
  EXPECT_TRUE(shown.load());
  EXPECT_EQ(text, "Printer not connected");
  EXPECT_EQ(icon, QMessageBox::Warning);
}

// A whole run of the application: it starts, serves one request from a client, prints it on the
// listener, closes its dialog and shuts down. The log must show each step in order.
TEST(AgentApplication, RunsServesAndShutsDownInOrder) {
  agenttest::EnsureQtApplication();
  AgentEnvironment env;
  TcpListener printer;
  // The configuration sends print jobs over IP to the local listener's port.
  env.WriteFile("config.txt", "make=other\nsize=80\nmaxcharsinaline=48\nprintemptyline=1\n"
                              "cutpaper=0\nreact_native_desktop=0\nqrcodewidth=0\n"
                              "interface=ip:127.0.0.1\nprinterport=" +
                                  std::to_string(printer.Port()) + "\n");
  // The port file holds 0, so the client waits for ListeningPort() to become nonzero instead of
  // assuming a port number.
  env.WritePortFile("0");
  CKelvaneApp app;
  // With config.txt present, constructing the app shows no message box.
  EXPECT_TRUE(env.messages.Texts().empty());
  std::atomic<bool> served{false};
  std::thread client;
  QString status;
  // The hook receives the new dialog. It reads the status text, starts the client and arms a timer
  // that closes the dialog once the client is done.
  app.onDialogCreated = [&](CKelvaneDlg& dialog) {
    status = dialog.findChild<QLineEdit*>("status")->text();
    // The thread captures by reference. It is joined right after InitInstance, while the locals it
    // uses are still alive.
    client = std::thread([&] {
      testsupport::WaitUntil([] { return ListeningPort() != 0; });
      agenttest::RunPythonClient({"--port", std::to_string(ListeningPort()), "--subprotocol",
                                  "chat", "--message", "<print> 1  0 from the app</line>"});
      served = true;
    });
    // The timer's parent is the dialog, so it is deleted with the dialog. Rejecting the dialog
    // ends its modal loop, and that lets InitInstance return.
    auto* timer = new QTimer(&dialog);
    QObject::connect(timer, &QTimer::timeout, [&dialog, &served] {
      if (served) dialog.reject();
    });
    timer->start(10);
  };
  EXPECT_EQ(app.InitInstance(), 0);
  // The served flag is set only after the python client has finished, so the request was handled
  // before the dialog closed.
  client.join();
  EXPECT_EQ(status, "PORT - 12009");
  // The job's connection is accepted only now. ReadToEnd reads until the agent closes the socket,
  // so the whole job is compared.
  Fd c = printer.Accept(3000);
  ASSERT_TRUE(c);
  EXPECT_EQ(ReadToEnd(c.get()), kInit + "from the app\r\n\r\n");

  std::string log = env.Log();
  const char* order[] = {"Debug file - 0\n",
                         "Before starting the Socket Thread\n",
                         "After Socket Thread Started\n",
                         "OnConnectionReceived1 - command - <print> 1  0 from the app</line>\n",
                         "After dialog domodal\n",
                         "Listener Socket closed\n",
                         "Thread Exited and Joined back - The End\n"};
  size_t at = 0;
  // Each line is searched for from where the previous one was found, so the lines must occur in
  // this order. A missing line is reported and leaves the search position unchanged.
  for (const char* line : order) {
    size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n--- log:\n" << log;
    if (found != std::string::npos) at = found;
  }
  // Shutdown closes the log.
  EXPECT_FALSE(agentlog::IsOpen());
}

TEST(AgentApplication, DebugFileIsReported) {
  agenttest::EnsureQtApplication();
  AgentEnvironment env;
  env.WriteFile("debug.txt", "");
  env.WritePortFile("0");
  CKelvaneApp app;  // no config.txt: the box, then defaults
  app.onDialogCreated = [](CKelvaneDlg& dialog) {
    // A zero-delay single shot runs once the dialog's modal loop processes events, so the dialog
    // closes immediately and InitInstance returns.
    QTimer::singleShot(0, &dialog, &QDialog::reject);
  };
  app.InitInstance();
  // rfind with position 0 matches only at the start, so "Debug file - 1" must be the log's first
  // line.
  EXPECT_EQ(env.Log().rfind("Debug file - 1\n", 0), 0u) << env.Log();
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Config file Missing"});
}

// Whatever stands at log.txt that is not the user's own plain file is left
// exactly as it was: the agent says so once in its text area and runs on
// without a log. The user's own older log is emptied and made private.
TEST(AgentApplication, LogTxtInPlaceOfAnotherFileIsLeftAlone) {
  agenttest::EnsureQtApplication();
  const std::string kPrecious = "the shop's ledger\n";
  struct Case {
    const char* name;
    // Makes what stands at log.txt; the file whose content and mode must
    // survive (relative to the working folder), or "" for none.
    std::function<std::string(AgentEnvironment&)> make;
    const char* why;  // in the notice; nullptr: the log opens
  };
  // Writes the file to be protected outside log.txt, with mode 0644. It returns the file's
  // relative path so the loop can later compare its content and mode.
  auto victim = [&](AgentEnvironment& env) {
    env.WriteFile("elsewhere/victim.txt", kPrecious);
    chmod(env.Path("elsewhere/victim.txt").c_str(), 0644);
    return std::string("elsewhere/victim.txt");
  };
  const Case cases[] = {
      {"symbolic link",
       [&](AgentEnvironment& env) {
         std::string target = victim(env);
         // Relative names act on the working folder, the same folder the expected notice builds
         // its absolute log.txt path from.
         EXPECT_EQ(symlink(env.Path(target).c_str(), "log.txt"), 0);
         return target;
       },
       "is a symbolic link, left untouched"},
      {"dangling symbolic link",
       [](AgentEnvironment& env) {
         // The link points at a file that does not exist. The check after each run makes sure the
         // target is not created.
         EXPECT_EQ(symlink(env.Path("elsewhere/new.txt").c_str(), "log.txt"), 0);
         return std::string();
       },
       "is a symbolic link, left untouched"},
      {"hard link",
       [&](AgentEnvironment& env) {
         std::string target = victim(env);
         EXPECT_EQ(link(env.Path(target).c_str(), "log.txt"), 0);
         return target;
       },
       "has another name (a hard link), left untouched"},
      {"folder",
       [&](AgentEnvironment& env) {
         // Writing a file under log.txt/ makes log.txt a folder.
         env.WriteFile("log.txt/inside.txt", kPrecious);
         return std::string("log.txt/inside.txt");
       },
       "is a folder, left untouched"},
      {"named pipe",
       [](AgentEnvironment&) {
         EXPECT_EQ(mkfifo("log.txt", 0600), 0);
         return std::string();
       },
       "is not a regular file, left untouched"},
      {"another user's file",
       [&](AgentEnvironment& env) {
         env.WriteFile("log.txt", kPrecious);
         chmod("log.txt", 0644);
         // Changing the owner to another uid fails without privilege. The marker returned here
         // makes the loop skip the case.
         if (chown("log.txt", 65534, 65534) != 0) return std::string("(cannot chown)");
         return std::string("log.txt");
       },
       "belongs to another user, left untouched"},
      {"the user's own older log",
       [&](AgentEnvironment& env) {
         // The user's own 0644 log with old content is expected to be emptied and left with mode
         // 0600.
         env.WriteFile("log.txt", kPrecious);
         chmod("log.txt", 0644);
         return std::string();
       },
       nullptr},
  };
  // Each case gets a fresh environment, so one case's log.txt never reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentEnvironment env;
    env.WritePortFile("0");
    std::string kept = c.make(env);
    if (kept == "(cannot chown)") {
      std::printf("%s: skipped, changing a file's owner needs root\n", c.name);
      continue;
    }
    // stat follows links, so before records the protected file itself. The lstat below records
    // whatever stands at the name log.txt.
    struct stat before {};
    if (!kept.empty()) {
      ASSERT_EQ(stat(env.Path(kept).c_str(), &before), 0);
    }
    struct stat atName {};
    ASSERT_EQ(lstat("log.txt", &atName), 0);

    CKelvaneApp app;
    QString content;
    bool logOpen = false;
    app.onDialogCreated = [&](CKelvaneDlg& dialog) {
      content = dialog.findChild<QPlainTextEdit*>("content")->toPlainText();
      logOpen = agentlog::IsOpen();
      QTimer::singleShot(0, &dialog, &QDialog::reject);
    };
    EXPECT_EQ(app.InitInstance(), 0);

    struct stat after {};
    ASSERT_EQ(lstat("log.txt", &after), 0);
    // A null why means the log was expected to open: the old content is gone, the mode is 0600 and
    // the welcome text carries no notice.
    if (!c.why) {
      EXPECT_TRUE(logOpen);
      EXPECT_EQ(content.toStdString(), "Hi there, Welcome to Pelko Agent App!!");
      EXPECT_EQ(env.Log().rfind("Debug file - 0\n", 0), 0u) << env.Log();
      EXPECT_EQ(env.Log().find(kPrecious), std::string::npos);
      EXPECT_EQ(after.st_mode & 0777, 0600u);
      continue;
    }
    EXPECT_FALSE(logOpen);
    // What stands at the name is the same object, with its type and owner.
    EXPECT_EQ(after.st_ino, atName.st_ino);
    EXPECT_EQ(after.st_mode, atName.st_mode);
    EXPECT_EQ(after.st_uid, atName.st_uid);
    if (!kept.empty()) {
      struct stat now {};
      ASSERT_EQ(stat(env.Path(kept).c_str(), &now), 0);
      EXPECT_EQ(testsupport::ReadFile(env.Path(kept)), kPrecious);
      EXPECT_EQ(now.st_mode, before.st_mode);
      EXPECT_EQ(now.st_uid, before.st_uid);
    }
    // Checked for every case, and meant most for the dangling link: its target must not be
    // created.
    EXPECT_FALSE(testsupport::FileExists(env.Path("elsewhere/new.txt")));
    // The notice is the absolute path of log.txt, a space, the case's why text and a fixed closing
    // sentence.
    const std::string notice = QDir::current().absoluteFilePath("log.txt").toStdString() + " " +
                               c.why + ". Kelvane runs without a log.";
    // The notice follows the welcome line after one blank line.
    EXPECT_EQ(content.toStdString(), "Hi there, Welcome to Pelko Agent App!!\n\n" + notice);
  }
}

// A USB configuration whose vid and pid match no attached device, so the printer never opens.
TEST(AgentApplication, AbsentDirectUsbPrinterIsLogged) {
  agenttest::EnsureQtApplication();
  AgentEnvironment env;
  env.WriteFile("config.txt", "make=kw\nsize=58\nmaxcharsinaline=48\nprintemptyline=1\n"
                              "cutpaper=0\nreact_native_desktop=0\nqrcodewidth=0\n"
                              "interface=usb\nvid=ffff\npid=fffe\n");
  env.WritePortFile("0");
  {
    // The app lives only inside this block, so its shutdown has run before the log is checked.
    CKelvaneApp app;
    // Constructing the app has already created the printer instance.
    ASSERT_NE(Printer::instance(), nullptr);
    app.onDialogCreated = [](CKelvaneDlg& dialog) {
      QTimer::singleShot(0, &dialog, &QDialog::reject);
    };
    app.InitInstance();
  }
  // The failure line directly follows the first log line.
  EXPECT_NE(env.Log().find("Debug file - 0\nFailed - Taviel USB Printer NOT initialized. Check "
                           "vid and pid of the printer\n"),
            std::string::npos)
      << env.Log();
  // Shutdown releases only a printer that is open; this one never was.
  EXPECT_NE(Printer::instance(), nullptr);
  // Releases the instance here so later tests start without one.
  Printer::release();
}

}  // namespace
