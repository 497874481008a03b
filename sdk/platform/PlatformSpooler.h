#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _http_s;

// The print spooler is CUPS: its printers are the server's queues and a
// document is one RAW job. The server is the one libcups picks
// (CUPS_SERVER, client.conf, else the local scheduler).
namespace platform {

// The names of the server's printers, in its order. False when the server
// cannot be asked.
bool SpoolerPrinterNames(std::vector<std::string>* names);

// True for a text the server can take as a queue name: 1 to 127 bytes,
// no blank, control character, '/', '\\', '?', '#', quote or DEL.
bool IsSpoolerPrinterName(const char* name);

// One printer of the server, reached over one connection of its own (so
// any thread may use it), with at most one job open at a time. Not safe
// for concurrent use: the owner serialises.
class SpoolerPrinter {
 public:
  SpoolerPrinter() = default;
  ~SpoolerPrinter() { Close(); }
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  // Connects and makes sure the server has the printer.
  bool Open(const char* name);
  bool IsOpen() const { return http_ != nullptr || !name_.empty(); }
  // Sends the bytes, first starting a RAW job of that title when none is
  // open. On failure the job is dropped and the next write starts anew.
  bool Write(const uint8_t* data, size_t length, const char* title);
  // Ends the open job, which then prints; nothing without one.
  bool EndJob();
  // Ends an open job and disconnects.
  void Close();

 private:
  bool Connect();
  void Disconnect();

  _http_s* http_ = nullptr;
  std::string name_;
  int job_ = 0;
};

}  // namespace platform
