/*
 * Runs the agent from start to end. The constructor reads config.txt into g_agentSettings and
 * binds the library or USB printer it names. InitInstance opens the log, builds the dialog, starts
 * the listener thread and runs the dialog modally. Then it stops the listener, waits for it and
 * for the button jobs, and only after that closes the log and releases the back-end handles, so
 * nothing still running can use them.
 */
#include "CKelvaneApp.h"

#include "AgentLog.h"
#include "AgentMessageBox.h"
#include "AgentSettings.h"
#include "CKelvaneDlg.h"
#include "CompanionApp.h"
#include "PosSdkBinding.h"
#include "Printer.h"
#include "RequestServer.h"
#include "harnlo/Harnlo.h"
#include "slipforge.h"

#include <QDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <thread>

namespace {

bool FileExists(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0;
}

bool DirectUsbPrinterConfigured() {
  return g_agentSettings.make == "kw" && g_agentSettings.interface == kInterfaceUsb;
}

}  // namespace

CKelvaneApp::CKelvaneApp() {
  AgentSettings& s = g_agentSettings;
  if (!FileExists("config.txt")) {
    AgentMessageBox::Show("Config file Missing");
    // Without config.txt the settings keep their defaults and nothing is bound.
    return;
  }
  ReadAgentConfig("config.txt", &s);
  if (s.bindPosLibrary) LoadPosSdk();
  if (DirectUsbPrinterConfigured()) {
    // A failure here is swallowed; InitInstance later logs whether the printer is open.
    try {
      Printer::create(s.vid, s.pid);
    } catch (const std::exception&) {
    }
  }
}

CKelvaneApp::~CKelvaneApp() = default;

std::string CKelvaneApp::ComposeStatusText() {
  const AgentSettings& s = g_agentSettings;
  char text[1024];
  const int port = companion::kDefaultListenPort;
  if (s.make == "hspos" && s.interface == kInterfaceUsb) {
    char names[4096] = {};
    std::string list;
    // A nonzero result is taken as success; names is zero-filled, so the loop stops even if
    // nothing was written.
    if (Lyr_Port_EnumUsb(names, sizeof names, nullptr) != 0) {
      // Each name ends with a NUL; an empty one ends the list.
      for (size_t at = 0; at < sizeof names && names[at];) {
        // strnlen stops at the buffer's end if a name has no NUL. For example, "a\0bc\0\0" gives "
        // a bc".
        size_t n = strnlen(names + at, sizeof names - at);
        list += " " + std::string(names + at, n);
        at += n + 1;
      }
    }
    if (list.empty()) {
      std::snprintf(text, sizeof text, "PORT - %d", port);
    } else {
      std::snprintf(text, sizeof text, "PORT - %d USB - %s", port, list.c_str());
    }
  } else if (s.interface == kInterfaceBt) {
    std::snprintf(text, sizeof text, "PORT - %d COM Port - %s baudrate - %d", port,
                  s.comPortName.c_str(), s.baudrate);
  } else {
    std::snprintf(text, sizeof text, "PORT - %d", port);
  }
  // snprintf cuts longer text to 1023 characters plus the NUL.
  return text;
}

int CKelvaneApp::InitInstance() {
  AgentSettings& s = g_agentSettings;
  bool debug = FileExists("debug.txt");
  std::string whyNoLog;
  // A failed open leaves the log closed, so the writes below do nothing; the reason is shown in
  // the dialog instead.
  bool logging = agentlog::Open("log.txt", &whyNoLog);
  agentlog::Write("Debug file - %d\n", debug ? 1 : 0);
  if (DirectUsbPrinterConfigured()) {
    if (Printer::instance() && Printer::isOpen()) {
      agentlog::Write("Taviel USB Printer initialized\n");
    } else {
      agentlog::Write(
          "Failed - Taviel USB Printer NOT initialized. Check vid and pid of the printer\n");
    }
  }

  CKelvaneDlg dialog;
  dialog.SetStatusText(QString::fromStdString(ComposeStatusText()));
  if (!logging) {
    dialog.ShowNotice(QDir::current().absoluteFilePath(QStringLiteral("log.txt")) +
                      QLatin1Char(' ') + QString::fromStdString(whyNoLog) +
                      QStringLiteral(". Kelvane runs without a log."));
  }

  agentlog::Write("Before starting the Socket Thread\n");
  ResetListener();
  // Set by the thread as it ends, so the GUI thread can keep handling events while it waits
  // instead of blocking in join.
  std::atomic<bool> listenerDone{false};
  std::thread listener([&listenerDone] {
    ListenForPrintRequest1();
    listenerDone.store(true);
  });
  agentlog::Write("After Socket Thread Started\n");

  if (onDialogCreated) onDialogCreated(dialog);
  dialog.exec();
  agentlog::Write("After dialog domodal\n");

  // Shutdown. The listener and the button jobs may still show message boxes,
  // which the GUI thread shows while it waits for them.
  StopListening();
  agentlog::Write("Listener Socket closed\n");
  // A plain join could block the GUI thread while the listener waits for a message box that only
  // the GUI thread can show.
  WaitProcessingEvents([&listenerDone] { return listenerDone.load(); });
  listener.join();
  dialog.WaitForJobs();
  agentlog::Write("Thread Exited and Joined back - The End\n");
  // Closed only after the listener and the jobs are done, since both may still write to it.
  agentlog::Close();

  if (s.bindPosLibrary && PosSdkBound()) ClosePosSdkPort();
  if (Printer::found() && Printer::isOpen()) Printer::release();
  if (s.harnloHandle != -1) {
    if (s.harnloFromCom) {
      HarnloCloseCom(s.harnloHandle);
    } else {
      HarnloCloseUsb(s.harnloHandle);
    }
    // Reset so the handle is not closed a second time.
    s.harnloHandle = -1;
  }
  return 0;
}
