/*
 * Implements the agent test fixtures. AgentEnvironment moves the process into a fresh temporary
 * folder, points HOME, the XDG folders and both device roots inside it, and resets the global
 * settings and the label library binding; its destructor closes what a test left open and returns
 * to the old working folder. MessageRecorder and CapturedUsbPrinter install hooks for their
 * lifetime and collect under a mutex, the client runners run test scripts through the shell and
 * read their key=value output, and the byte helpers find authentication challenges in what a
 * simulated printer received.
 */
#include "AgentTestSupport.h"

#include "AgentLog.h"
#include "AgentMessageBox.h"
#include "AgentSettings.h"
#include "PosSdkBinding.h"
#include "Printer.h"
#include "harnlo/Harnlo.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Leaks of the font library Qt loads, not of the agent.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace agenttest {

MessageRecorder::MessageRecorder() {
  // The handler holds this, so the destructor removes it; the lock lets Texts() copy while a
  // message is appended.
  AgentMessageBox::SetHandler([this](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(text);
  });
}

MessageRecorder::~MessageRecorder() { AgentMessageBox::SetHandler(nullptr); }

std::vector<std::string> MessageRecorder::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return texts_;
}

size_t MessageRecorder::Count(const std::string& text) const {
  size_t n = 0;
  for (const auto& t : Texts()) n += t == text;
  return n;
}

AgentEnvironment::AgentEnvironment() {
  char cwd[4096];
  // A failed getcwd leaves "/" as the folder the destructor returns to.
  oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (chdir(dir_.path().c_str()) != 0) std::perror("chdir");
  setenv("HOME", dir_.path().c_str(), 1);
  std::string data = dir_ / "data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  std::string runtime = dir_ / "runtime";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string config = dir_ / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // No printer device unless a test links one in.
  std::string devices = dir_ / "dev";
  mkdir(devices.c_str(), 0700);
  setenv("HARNLO_DEV_ROOT", devices.c_str(), 1);
  setenv("POS_SDK_DEV_ROOT", devices.c_str(), 1);
  g_agentSettings = AgentSettings{};
  UnbindPosSdk();
  // By path: under AddressSanitizer dlopen looks in the search path of the
  // sanitizer's library rather than the test's (LabelLibrary.LoadsByName
  // covers the search by name).
  SetPosSdkLibraryName(KELVANE_POS_SDK_PATH);
}

AgentEnvironment::~AgentEnvironment() {
  // The handle is closed before the settings reset, which would drop it; -1 means no test opened
  // one.
  if (g_agentSettings.harnloHandle != -1) HarnloCloseUsb(g_agentSettings.harnloHandle);
  g_agentSettings = AgentSettings{};
  UnbindPosSdk();
  agentlog::Close();
  if (chdir(oldCwd_.c_str()) != 0) std::perror("chdir");
}

std::string AgentEnvironment::CompanionFolder() const { return dir_ / "data/Packages/Pelko"; }

void AgentEnvironment::WriteFile(const std::string& name, const std::string& text) const {
  // Absolute names are used as given; others are placed under the temporary folder.
  std::string path = name[0] == '/' ? name : dir_ / name;
  std::string folder = path.substr(0, path.rfind('/'));
  testsupport::RunCommand("mkdir -p '" + folder + "'");
  std::ofstream(path, std::ios::binary) << text;
}

void AgentEnvironment::WritePortFile(const std::string& text) const {
  WriteFile(CompanionFolder() + "/LocalState/port.txt", text);
}

std::string AgentEnvironment::Log() const { return testsupport::ReadFile(dir_ / "log.txt"); }

void EnsureQtApplication() {
  static QApplication* app = [] {
    // Overwrite 0 keeps a platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // argc and argv are static because QApplication keeps referring to them for its whole life,
    // and this application is never deleted.
    static int argc = 1;
    static char name[] = "agent-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

bool MakeLink(const std::string& target, const std::string& link) {
  testsupport::RunCommand("mkdir -p '" + link.substr(0, link.rfind('/')) + "'");
  return symlink(target.c_str(), link.c_str()) == 0;
}

namespace {

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // Each quote becomes '\'' so the shell reads the text literally: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

ClientResult RunClient(const std::string& program, const std::vector<std::string>& args) {
  std::string command = program;
  for (const auto& a : args) command += " " + Quoted(a);
  ClientResult r;
  // Stderr is merged into the output, so Value and Has see lines from either stream.
  r.output = testsupport::RunCommand(command + " 2>&1", &r.status);
  return r;
}

}  // namespace

std::string ClientResult::Value(const std::string& key) const {
  std::string prefix = key + "=";
  // The last line that starts with key= wins; e.g. output "a=1\nb=2\na=3\n" gives "3" for a. A
  // match on the first line has no newline before it, hence the check at the start.
  size_t at = output.rfind("\n" + prefix);
  if (at == std::string::npos) {
    if (output.compare(0, prefix.size(), prefix) != 0) return {};
    at = 0;
  } else {
    at += 1;
  }
  size_t end = output.find('\n', at);
  // Without a final newline end is npos, and the substring runs to the end of the output.
  return output.substr(at + prefix.size(), end - at - prefix.size());
}

bool ClientResult::Has(const std::string& key) const {
  return output.compare(0, key.size() + 1, key + "=") == 0 ||
         output.find("\n" + key + "=") != std::string::npos;
}

ClientResult RunPythonClient(const std::vector<std::string>& args) {
  // KELVANE_TEST_CLIENTS must be a string literal, as it is joined to the script name by literal
  // concatenation.
  return RunClient(std::string(KELVANE_TEST_PYTHON) + " " + KELVANE_TEST_CLIENTS "/ws_client.py",
                   args);
}

ClientResult RunNodeClient(const std::vector<std::string>& args) {
  return RunClient("NODE_PATH=/usr/share/nodejs node " KELVANE_TEST_CLIENTS "/ws_client.js", args);
}

void UseNetworkPrinter(uint16_t port, const std::string& make) {
  AgentSettings& s = g_agentSettings;
  s.make = make;
  s.interface = kInterfaceIp;
  s.printerAddress = "127.0.0.1";
  s.printerport = std::to_string(port);
}

void UseSerialPrinter(const std::string& make, const std::string& path) {
  g_agentSettings.make = make;
  g_agentSettings.interface = kInterfaceBt;
  g_agentSettings.comPortName = path;
}

CapturedUsbPrinter::CapturedUsbPrinter() {
  // The transfer hook reports every byte as written, so the printer code sees each write succeed.
  Printer::create(0xFFFF, 0xFFFE);
  Printer::SetTransferHook([this](const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    transfers_.push_back(bytes);
    return int(bytes.size());
  });
}

CapturedUsbPrinter::~CapturedUsbPrinter() {
  Printer::SetTransferHook(nullptr);
  Printer::release();
}

std::vector<std::string> CapturedUsbPrinter::Transfers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transfers_;
}

namespace {

const testsupport::Bytes kShortChallengeHead = {0x1F, 0x28, 0x63, 0x0A, 0x00};
constexpr size_t kShortChallengeSize = 15;

}  // namespace

testsupport::PrinterSimulator::Options AutoStatusPrinter() {
  testsupport::PrinterSimulator::Options o;
  o.statusIntervalMs = 100;
  return o;
}

size_t CountShortChallenges(const testsupport::Bytes& received) {
  size_t count = 0;
  // After each head the search jumps a whole challenge (or to the end), so a head inside a
  // challenge is not counted again; two challenges back to back in 30 bytes count 2.
  for (auto at = received.begin();
       (at = std::search(at, received.end(), kShortChallengeHead.begin(),
                         kShortChallengeHead.end())) != received.end();
       at += long(std::min<size_t>(kShortChallengeSize, size_t(received.end() - at))))
    ++count;
  return count;
}

std::string AfterAuthentication(const testsupport::Bytes& received, size_t unit) {
  // find_end gives the last head, so only what follows the final attempt is returned.
  auto at = std::find_end(received.begin(), received.end(), kShortChallengeHead.begin(),
                          kShortChallengeHead.end());
  if (at == received.end()) return "(no authentication)";
  size_t end = size_t(at - received.begin()) + kShortChallengeSize;
  // Rounds up to whole packets: a head at 100 ends at 115, which unit 64 makes 128, capped at the
  // received size; unit must be at least 1.
  end = std::min(received.size(), (end + unit - 1) / unit * unit);
  return std::string(received.begin() + long(end), received.end());
}

std::string TcpJob(const testsupport::PrinterSimulator& sim, int closedBefore) {
  // WaitUntil's own time limit decides when to give up.
  if (!testsupport::WaitUntil([&] { return sim.ClosedConnections() > closedBefore; }))
    return "(connection still open)";
  return AfterAuthentication(sim.Received());
}

std::string NextJob(int listenerFd, int timeoutMs) {
  pollfd p{listenerFd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return "(nothing)";
  // Only one connection is accepted per call; SOCK_CLOEXEC keeps the socket out of any child the
  // test starts.
  int fd = accept4(listenerFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return "(nothing)";
  std::string job = ReadToEnd(fd);
  close(fd);
  return job;
}

std::string ReadToEnd(int fd, int timeoutMs) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The timeout restarts for each read, so a steady trickle keeps reading past it; zero or a
    // negative n ends the stream.
    if (poll(&p, 1, timeoutMs) <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // Four bytes hold two hex digits, a space and the terminator.
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

}  // namespace agenttest
