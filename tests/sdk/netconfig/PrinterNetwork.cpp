/*
 * Builds the two-namespace network and the printer that listens in it. RunInPrinterNetwork writes
 * a shell script that runs in a fresh network namespace. The script joins it by a veth pair to a
 * second namespace held by a sleeping process, addresses both ends and reruns this executable with
 * the holder's pid in an environment variable. In the rerun, PrinterResponder's thread joins the
 * holder's namespace through PrinterNamespace, binds a UDP socket and records each datagram from
 * the host address before passing it to the answer function. The constructor blocks until the
 * thread reports listening or failure; the destructor sets stop and joins.
 */
#include "PrinterNetwork.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netconfigtest {
namespace {

// Set by the script on the rerun only: InPrinterNetwork tests for it and PrinterNamespace reads
// the holder's pid from it.
constexpr const char* kPrinterPidVariable = "SLIPFORGE_I10_PRINTER_NS_PID";

// The printer's namespace is held by a sleeping process; the host side is
// the namespace the test program runs in. Exit 77: no namespaces here.
constexpr const char* kSetup = R"sh(
ip link set lo up || exit 77
ip link add i10host type veth peer name i10printer || exit 77
unshare --net sleep 600 >/dev/null 2>&1 </dev/null &
holder=$!
trap 'kill $holder 2>/dev/null' EXIT
for i in $(seq 200); do
  [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/$$/ns/net)" ] && break
  sleep 0.01
done
ip link set i10printer netns $holder || exit 77
ip addr add 10.210.0.1/24 brd + dev i10host && ip link set i10host up &&
  ip route add default dev i10host || exit 77
nsenter -t $holder -n sh -c 'ip link set lo up && ip addr add 10.210.0.2/24 brd + dev i10printer &&
  ip link set i10printer up && ip route add default dev i10printer' || exit 77
SLIPFORGE_I10_PRINTER_NS_PID=$holder "$1" "$2"
)sh";

int PrinterNamespace() {
  // Opened once per process and kept open; -1 when the variable is unset or the open fails.
  static int fd = [] {
    const char* pid = std::getenv(kPrinterPidVariable);
    if (!pid) return -1;
    std::string path = std::string("/proc/") + pid + "/ns/net";
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }();
  return fd;
}

sockaddr_in Address(const char* dotted, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, dotted, &sa.sin_addr);
  return sa;
}

}  // namespace

void RunInPrinterNetwork(const std::string& gtestFilter) {
  char exe[PATH_MAX] = {};
  // readlink writes no terminator; the zeroed buffer and the size minus one leave one in place.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  testsupport::TempDir dir;
  const std::string script = dir / "printer-network.sh";
  {
    // The inner scope closes the stream, so the script is flushed before sh reads it.
    std::ofstream out(script);
    out << kSetup;
  }
  // As root a plain network namespace suffices; otherwise -rn adds a user namespace mapped to root
  // so the ip commands may run.
  std::string command = std::string(getuid() == 0 ? "unshare --net" : "unshare -rn") + " sh '" +
                        script + "' '" + exe + "' '--gtest_filter=" + gtestFilter + "' 2>&1";
  int status = -1;
  std::string out = testsupport::RunCommand(command, &status);
  // Exit 77 comes from the script; an "unshare:" message means the namespace itself could not be
  // made.
  if (status == 77 || out.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no private network namespaces here: " << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ]"), std::string::npos) << out;
  // A skipped test in the rerun means a selected test did not see the namespaces, so it counts as
  // a failure here.
  EXPECT_EQ(out.find("[  SKIPPED ]"), std::string::npos) << out;
}

bool InPrinterNetwork() { return std::getenv(kPrinterPidVariable) != nullptr; }

PrinterResponder::PrinterResponder(uint16_t port, Answer answer) : answer_(std::move(answer)) {
  thread_ = std::thread([this, port] { Run(port); });
  while (ready_.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PrinterResponder::~PrinterResponder() {
  // Run rechecks stop_ after each poll of at most 20 ms, so join returns soon after.
  stop_.store(true);
  thread_.join();
}

void PrinterResponder::Run(uint16_t port) {
  // Only this thread moves into the printer's namespace.
  int fd = -1;
  if (PrinterNamespace() >= 0 && setns(PrinterNamespace(), CLONE_NEWNET) == 0)
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int on = 1;
  sockaddr_in any = Address("0.0.0.0", port);
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    if (fd >= 0) close(fd);
    ready_.store(-1);
    return;
  }
  // fd_ is published before ready_ so that SendTo has a socket as soon as ok() holds; it is reset
  // to -1 before the close.
  fd_.store(fd);
  ready_.store(1);
  uint8_t buffer[2048];
  while (!stop_.load()) {
    pollfd p{fd, POLLIN, 0};
    // Timeouts and errors both loop back, so stop_ is seen within 20 ms.
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t r = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (r < 0) continue;
    Datagram d;
    d.data.assign(buffer, buffer + r);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    d.fromAddress = text;
    d.fromPort = ntohs(from.sin_port);
    if (d.fromAddress != kHostAddress) continue;  // its own broadcasts
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the answer runs and outside the lock during it, so Count already includes
      // the datagram being answered.
      received_.push_back(d);
    }
    if (answer_) answer_(d, *this);
  }
  fd_.store(-1);
  close(fd);
}

std::vector<Datagram> PrinterResponder::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

size_t PrinterResponder::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_.size();
}

bool PrinterResponder::SendTo(const char* address, uint16_t port, const Bytes& data) {
  sockaddr_in to = Address(address, port);
  // True only when the whole datagram went out in one send.
  return sendto(fd_.load(), data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to),
                sizeof to) == ssize_t(data.size());
}

}  // namespace netconfigtest
