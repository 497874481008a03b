#pragma once
// Fixtures of the agent's tests: a private working folder and data folder,
// fresh settings, recorded message boxes, a Qt application (offscreen), and
// the real WebSocket clients the tests drive the agent with.
#include "PrinterSimulator.h"
#include "TestSupport.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace agenttest {

// The printer's command bytes as the tests expect them, written out here
// rather than taken from the code under test.
inline const std::string kInit("\x1B\x40", 2);
inline const std::string kBoldOn("\x1B\x45\x01", 3);
inline const std::string kBoldOff("\x1B\x45\x30", 3);
inline const std::string kFeed("\x1B\x64\x01", 3);
inline const std::string kCut("\x1B\x40\x1D\x56\x42\x1F", 6);
inline const std::string kPulse("\x1B\x70\x30\x19\xFA", 5);

// Records every message box while alive instead of showing it.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  std::vector<std::string> Texts() const;
  size_t Count(const std::string& text) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// The working folder (config.txt, log.txt, ...) and the user's data folder
// are fresh temporary folders; settings, log, printer handles and the label
// library binding start from their defaults; message boxes are recorded.
class AgentEnvironment {
 public:
  AgentEnvironment();
  ~AgentEnvironment();

  const testsupport::TempDir& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ / name; }
  // The companion app's folder under the data folder.
  std::string CompanionFolder() const;
  void WriteFile(const std::string& name, const std::string& text) const;
  // Writes port.txt into the companion's LocalState folder.
  void WritePortFile(const std::string& text) const;
  std::string Log() const;

  MessageRecorder messages;

 private:
  testsupport::TempDir dir_;
  std::string oldCwd_;
};

// Creates the process's QApplication once (offscreen).
void EnsureQtApplication();

// A link named `link` (folders created) to `target`.
bool MakeLink(const std::string& target, const std::string& link);

// Runs a client script and returns its "key=value" lines.
struct ClientResult {
  int status = -1;
  std::string output;
  std::string Value(const std::string& key) const;
  bool Has(const std::string& key) const;
};
// The Python websockets client (see ws_client.py for its options).
ClientResult RunPythonClient(const std::vector<std::string>& args);
// The node ws client (see ws_client.js).
ClientResult RunNodeClient(const std::vector<std::string>& args);

// Prints to a network printer at 127.0.0.1:port: on the raw TCP back-end,
// or through the printer library (in automatic-status mode) with "hspos".
void UseNetworkPrinter(uint16_t port, const std::string& make = "other");

// Prints with the given make on a serial line (interface bt) at path.
void UseSerialPrinter(const std::string& make, const std::string& path);

// A printer in automatic-status mode: it sends its status every 100 ms,
// also while it prints.
testsupport::PrinterSimulator::Options AutoStatusPrinter();

// How many authentication attempts an automatic-status printer received
// (each ends with a short challenge).
size_t CountShortChallenges(const testsupport::Bytes& received);

// What the printer received behind the last short challenge: the job's
// bytes once the printer has proved itself, or "(no authentication)". A USB
// port pads every write to whole packets of `unit` bytes, the challenge's
// too.
std::string AfterAuthentication(const testsupport::Bytes& received, size_t unit = 1);

// The job's bytes on a simulated TCP printer, read once the job has closed
// its connection (more than closedBefore closed), so that nothing it sent
// is still on the way; "(connection still open)" otherwise.
std::string TcpJob(const testsupport::PrinterSimulator& sim, int closedBefore);

// The libusb printer created without a device (none has those ids), its
// transfers caught instead of sent; released again at the end.
class CapturedUsbPrinter {
 public:
  CapturedUsbPrinter();
  ~CapturedUsbPrinter();
  std::vector<std::string> Transfers() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> transfers_;
};

// What the next job brought to a network printer played by a listener, or
// "(nothing)" when no job connects within timeoutMs.
std::string NextJob(int listenerFd, int timeoutMs = 3000);

// Reads until the peer ends the stream or nothing arrives for timeoutMs.
std::string ReadToEnd(int fd, int timeoutMs = 5000);

// Bytes as readable hex, for failure messages.
std::string Hex(const std::string& bytes);

}  // namespace agenttest
