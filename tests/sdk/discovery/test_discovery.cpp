// Network printer discovery: reply parsing, and whole searches inside a
// network namespace the test creates, joined by a veth pair to another one
// where a responder plays printers of both protocols. Nothing here reaches
// the host's network.
#include "TestSupport.h"
#include "discovery/NetPrinterDiscovery.h"
#include "discovery/ZukHostIPEnumerator_win.h"
#include "slipforge.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using testsupport::RunCommand;
using testsupport::WaitUntil;

namespace {

// inet_addr gives the address in network byte order; the parser gets the sender's address in that
// form and must report it as the same dotted text.
uint32_t Address(const char* dotted) { return inet_addr(dotted); }

// Builds a first-protocol reply: zero-filled, its six-byte start at 0, the MAC at 14 and the name
// from 56. At the default 184 bytes the name field is 128 bytes, so a 200-character name keeps 128
// characters and no terminating zero.
std::string ReplyA(const std::string& mac, const std::string& name, size_t length = 184) {
  std::string r(length, '\0');
  r.replace(0, 6, "EPSONq");
  r.replace(14, 6, mac);
  r.replace(56, std::min(name.size(), length - 56), name.substr(0, length - 56));
  return r;
}

// Builds a second-protocol reply: 302 zero bytes, a nine-byte start, and the MAC at 78. This
// protocol has no name field.
std::string ReplyB(const std::string& mac, size_t length = 302) {
  std::string r(length, '\0');
  r.replace(0, 9, "STR_BCAST");
  r.replace(78, 6, mac);
  return r;
}

// Only exact lengths are recognised, 184 for the first protocol and 302 for the second, and only
// with the exact start. Case counts, so "EPSONQ" is rejected. A missing name is reported as the
// sender's address.
TEST(DiscoveryReply, RecognisesBothRepliesByStartAndExactLength) {
  const std::string mac("\x00\x1A\xB2\x03\xFF\x10", 6);
  struct Row {
    const char* what;
    std::string data;
    bool recognised;
    std::string name;
  } rows[] = {
      {"named printer", ReplyA(mac, "Kitchen"), true, "Kitchen"},
      {"no name: its address", ReplyA(mac, ""), true, "198.18.9.11"},
      {"a name is data, never a format", ReplyA(mac, "%s%n%x"), true, "%s%n%x"},
      {"a name without its zero ends with the reply", ReplyA(mac, std::string(200, 'N')), true,
       std::string(128, 'N')},
      {"second protocol: its address", ReplyB(mac), true, "198.18.9.11"},
      {"183 bytes", ReplyA(mac, "K", 183), false, ""},
      {"185 bytes", ReplyA(mac, "K", 185), false, ""},
      {"the request's start", "EPSONQ" + ReplyA(mac, "K").substr(6), false, ""},
      {"301 bytes", ReplyB(mac, 301), false, ""},
      {"303 bytes", ReplyB(mac, 303), false, ""},
      {"STR_BCASX", "STR_BCASX" + ReplyB(mac).substr(9), false, ""},
      {"302 bytes of the first protocol", ReplyA(mac, "K", 302), false, ""},
      {"empty", "", false, ""},
  };
  for (const Row& row : rows) {
    DiscoveryReply reply;
    bool ok = ParseDiscoveryReply(reinterpret_cast<const uint8_t*>(row.data.data()),
                                  int(row.data.size()), Address("198.18.9.11"), &reply);
    ASSERT_EQ(ok, row.recognised) << row.what;
    // Rejected rows are checked only for the return value.
    if (!ok) continue;
    // The six MAC bytes come back as upper-case hex pairs joined by hyphens.
    EXPECT_STREQ(reply.mac, "00-1A-B2-03-FF-10") << row.what;
    EXPECT_STREQ(reply.ip, "198.18.9.11") << row.what;
    EXPECT_EQ(std::string(reply.name), row.name) << row.what;
  }
}

// What the callback was given.
struct Found {
  std::string local, mac, ip, name;
  // std::map needs this ordering; it compares all four fields in turn, so reports that differ in
  // any field are counted apart.
  bool operator<(const Found& o) const {
    return std::tie(local, mac, ip, name) < std::tie(o.local, o.mac, o.ip, o.name);
  }
};

// Counts each distinct report passed to the discovery callback. Callback and Total both take the
// mutex around found.
struct Recorder {
  std::mutex mutex;
  std::map<Found, int> found;
  // Its address is passed to Lyr_Port_EnumNetPrinter as the cancel flag; nonzero asks the search
  // to stop.
  int32_t cancel = 0;
  bool cancelOnFirst = false;

  // self is the Recorder passed as the user-data pointer.
  static void Callback(const char* local, const char* mac, const char* ip, const char* name,
                       void* self) {
    auto* r = static_cast<Recorder*>(self);
    {
      std::lock_guard<std::mutex> lock(r->mutex);
      // operator[] starts a new entry at 0, so a first report counts 1.
      ++r->found[{local, mac, ip, name}];
    }
    // Raising the flag on the first report lets the cancel test time how soon the search stops
    // after it.
    if (r->cancelOnFirst) __atomic_store_n(&r->cancel, 1, __ATOMIC_RELAXED);
  }
  int Total() {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (auto& f : found) n += f.second;
    return n;
  }
};

// Two lower-case hex digits per byte, so "\x00\x1A" gives "001a". This lets binary MACs and names
// travel on the responder's command line.
std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The test's own network namespace, and the responder's in another one
// joined to it by a veth pair: 198.18.9.1 here, the printers' addresses
// there.
class DiscoveryNet : public ::testing::Test {
 protected:
  // kind picks the responder's reply: "A" or "B" for the two protocols, "BAD" for one that must be
  // ignored. reportedName is what the callback must receive: the name, or the address when the
  // name is empty.
  struct Printer {
    const char* kind;
    const char* ip;
    std::string mac;
    std::string name;
    std::string reportedName;
  };

  // unshare moves the whole test process into a fresh network namespace that holds only loopback,
  // so the host's interfaces never take part.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
    ASSERT_EQ(unshare(CLONE_NEWNET), 0) << std::strerror(errno);
    Sh("ip link set lo up");
  }

  // Kills and reaps the responder unless StopResponder already did (pid_ then -1), and closes
  // whichever pipe ends are still open.
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    if (in_) fclose(in_);
    if (out_) fclose(out_);
  }

  // stderr is merged so a failure shows the command's messages. A failed ASSERT returns only from
  // this helper, not from the test.
  static void Sh(const std::string& command) {
    int status = -1;
    std::string out = RunCommand(command + " 2>&1", &status);
    ASSERT_EQ(status, 0) << command << ": " << out;
  }

  // Forks the responder with one argument per printer, "kind:ip:hexmac:hexname". Waits for its
  // "up", then wires a veth pair between the two namespaces. Once the link has carrier, it sends
  // "start" and waits for "ready".
  void StartResponder(const std::vector<Printer>& printers) {
    int toChild[2], fromChild[2];
    // O_CLOEXEC keeps the pipe ends out of the exec'd responder; the copies dup2 makes on 0 and 1
    // do not carry the flag, so they survive.
    ASSERT_EQ(pipe2(toChild, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
    std::vector<std::string> args = {"/usr/bin/python3", RESPONDER};
    for (const Printer& p : printers)
      args.push_back(std::string(p.kind) + ":" + p.ip + ":" + Hex(p.mac) + ":" + Hex(p.name));
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      // The child takes its own namespace before exec. Exit code 126 marks a failed unshare, 127 a
      // failed exec.
      if (unshare(CLONE_NEWNET) != 0) _exit(126);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
    // The veth end can be moved to the child's namespace by pid only after that namespace exists,
    // so the first line is awaited first.
    ASSERT_EQ(Line(), "up");

    // The pid in the names keeps concurrent test processes apart; four letters plus a pid stays
    // within the 15-character interface name limit.
    const std::string here = "i9-h" + std::to_string(getpid());
    const std::string there = "i9-p" + std::to_string(getpid());
    Sh("ip link add " + here + " type veth peer name " + there);
    Sh("ip link set " + there + " netns " + std::to_string(pid_));
    Sh("ip addr add 198.18.9.1/24 brd + dev " + here + " && ip link set " + here + " up");
    std::string inside = "ip link set lo up && ip link set " + there +
                         " up && ip addr add 198.18.9.2/24 brd + dev " + there;
    for (const Printer& p : printers)
      inside += std::string(" && ip addr add ") + p.ip + "/24 dev " + there;
    Sh("nsenter -t " + std::to_string(pid_) + " -n sh -c '" + inside + "'");
    // Waits for carrier on this end before the search, so broadcasts are not lost on a link still
    // coming up.
    ASSERT_TRUE(WaitUntil([&] {
      return RunCommand("ip -o link show " + here).find("LOWER_UP") != std::string::npos;
    }));
    fputs("start\n", in_);
    fflush(in_);
    ASSERT_EQ(Line(), "ready");
  }

  // Ends the responder; the replies it sent, by printer address.
  std::map<std::string, int> StopResponder() {
    // Closing the responder's stdin tells it to stop. It then reports "sent <ip> <count>" lines
    // until end of file; other lines are ignored.
    fclose(in_);
    in_ = nullptr;
    std::map<std::string, int> sent;
    for (std::string line = Line(); !line.empty(); line = Line()) {
      std::istringstream words(line);
      std::string word, ip;
      int count = 0;
      words >> word >> ip >> count;
      if (word == "sent") sent[ip] = count;
    }
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return sent;
  }

  // Returns an empty text at end of file or when no responder pipe is open. A line longer than 255
  // bytes comes back in pieces.
  std::string Line() {
    char buf[256];
    if (!out_ || !fgets(buf, sizeof buf, out_)) return "";
    std::string line(buf);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  // Covers a name holding format specifiers, empty names reported as the address, a 128-character
  // name filling the field, the second protocol, and a malformed answer.
  const std::vector<Printer> printers_ = {
      {"A", "198.18.9.11", std::string("\x00\x11\x22\x33\x44\x01", 6), "Kitchen %s%n",
       "Kitchen %s%n"},
      {"A", "198.18.9.12", std::string("\x00\x11\x22\x33\x44\x02", 6), "", "198.18.9.12"},
      {"A", "198.18.9.13", std::string("\x00\x11\x22\x33\x44\x03", 6), std::string(128, 'N'),
       std::string(128, 'N')},
      {"B", "198.18.9.14", std::string("\x00\x11\x22\x33\x44\x04", 6), "", "198.18.9.14"},
      {"BAD", "198.18.9.15", std::string("\x00\x11\x22\x33\x44\x05", 6), "", ""},
  };
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

TEST_F(DiscoveryNet, EveryPrinterIsReportedWithItsMacIpAndNameOncePerReply) {
  StartResponder(printers_);
  ZukHostIPEnumerator_win hosts;
  char list[100] = {};
  // Loopback cannot broadcast, so only this namespace's veth end is listed.
  EXPECT_EQ(hosts.Enumerate(list, sizeof list, nullptr), 1);
  EXPECT_STREQ(list, "198.18.9.1") << "the one interface that can broadcast";

  Recorder r;
  EXPECT_EQ(Lyr_Port_EnumNetPrinter(1000, &r.cancel, &Recorder::Callback, &r), 0);
  std::map<std::string, int> sent = StopResponder();

  int expectedTotal = 0;
  for (const Printer& p : printers_) {
    // Each printer, the malformed one included, must have answered. The malformed one's absence
    // from the reports then proves it was dropped, not just silent.
    ASSERT_GT(sent[p.ip], 0) << p.ip << " answered";
    if (std::string(p.kind) == "BAD") continue;
    char mac[18];
    auto* m = reinterpret_cast<const unsigned char*>(p.mac.data());
    std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3],
                  m[4], m[5]);
    Found f{"198.18.9.1", mac, p.ip, p.reportedName};
    // found[f] inserts 0 for a missing report, so a printer never reported fails as a count
    // mismatch.
    EXPECT_EQ(r.found[f], sent[p.ip]) << p.ip << ": one report per reply";
    expectedTotal += sent[p.ip];
  }
  EXPECT_EQ(r.Total(), expectedTotal) << "malformed and wrong-length replies are ignored";
}

// With a 60 s time-out and the flag raised on the first report, the call must return within 10 s.
// No report may come during the 300 ms after it returns.
TEST_F(DiscoveryNet, TheSearchEndsSoonAfterTheCancelFlagIsRaised) {
  StartResponder(printers_);
  Recorder r;
  r.cancelOnFirst = true;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Lyr_Port_EnumNetPrinter(60000, &r.cancel, &Recorder::Callback, &r), 0);
  EXPECT_LT(SecondsSince(start), 10.0) << "a minute's search stops at the flag";
  EXPECT_GE(r.Total(), 1);
  int reported = r.Total();
  usleep(300 * 1000);
  EXPECT_EQ(r.Total(), reported) << "no callback after the return";
}

// A null cancel pointer is accepted. A 1000 ms time-out must search at least 0.9 s. A zero
// time-out with no callback still returns 0.
TEST_F(DiscoveryNet, TheSearchEndsAfterItsTimeOut) {
  StartResponder(printers_);
  Recorder r;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Lyr_Port_EnumNetPrinter(1000, nullptr, &Recorder::Callback, &r), 0);
  double elapsed = SecondsSince(start);
  EXPECT_GE(elapsed, 0.9) << "it searches for the time-out";
  EXPECT_LT(elapsed, 8.0);
  EXPECT_GT(r.Total(), 0);
  EXPECT_EQ(Lyr_Port_EnumNetPrinter(0, nullptr, nullptr, nullptr), 0) << "no callback";
}

TEST_F(DiscoveryNet, WithoutInterfacesItSearchesFromAnyAddressAndFindsNothing) {
  // Only the loopback interface: the requests go out from 0.0.0.0, to no one.
  ZukHostIPEnumerator_win hosts;
  uint32_t total = 0;
  // A null buffer with zero capacity yields only the needed size, here 0: no interface, not even
  // loopback, is listed.
  EXPECT_EQ(hosts.Enumerate(nullptr, 0, &total), 0);
  EXPECT_EQ(total, 0u);
  Recorder r;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Lyr_Port_EnumNetPrinter(1000, &r.cancel, &Recorder::Callback, &r), 0);
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_EQ(r.Total(), 0);
}

}  // namespace
