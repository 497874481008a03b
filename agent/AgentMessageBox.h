#pragma once
// The agent's message boxes: an OK button and a warning icon, always shown
// by the GUI thread. A caller on another thread waits until the box is
// dismissed, as the agent's jobs expect.
#include <functional>
#include <string>

class AgentMessageBox {
 public:
  static void Show(const std::string& text);

  // Test seam: every box goes to the handler instead (null: real boxes).
  using Handler = std::function<void(const std::string& text)>;
  static void SetHandler(Handler handler);
};

// Runs the GUI thread's events until done() holds, so that a thread the GUI
// thread waits for can still show its message boxes.
void WaitProcessingEvents(const std::function<bool()>& done);
