#pragma once
// The agent's application: reads config.txt when constructed (and binds
// what it asks for), then InitInstance runs the dialog with the listener
// thread beside it and shuts everything down when the dialog ends.
#include <functional>
#include <string>

class CKelvaneDlg;

class CKelvaneApp {
 public:
  CKelvaneApp();
  ~CKelvaneApp();
  CKelvaneApp(const CKelvaneApp&) = delete;
  CKelvaneApp& operator=(const CKelvaneApp&) = delete;

  // Runs the agent until its dialog ends; returns 0 (FALSE): the program
  // ends after it.
  int InitInstance();

  // The status line: the listen port and the printer connection.
  static std::string ComposeStatusText();

  // Test seam: runs with the dialog before its modal run (for instance to
  // close it again).
  std::function<void(CKelvaneDlg& dialog)> onDialogCreated;
};
