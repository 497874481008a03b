// The TCP transport against loopback listeners that the tests start.
#include "PortOpen.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukTcpClientIO_win.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace porttest;
using testsupport::DebugCapture;
using testsupport::WaitUntil;

namespace {

const char kForceClose[] = "ZukTcpClientIO_win BaseClose: force closesocket\n";

// Valid while the handle is open.
ZukPortContext* Context(LyrHandle h) { return HandleRef(h).get(); }

// Plays a printer that closes its side once the library ended its sending
// direction, as printers do; without it every close waits for the force.
class ClosingPeer {
 public:
  explicit ClosingPeer(Fd fd) : fd_(std::move(fd)), thread_([this] {
    ReadsEndOfStream(fd_.get(), 10000);
    fd_.Reset();
  }) {}
  ~ClosingPeer() { thread_.join(); }

 private:
  Fd fd_;
  std::thread thread_;
};

int IntOption(int fd, int level, int name) {
  int value = -1;
  socklen_t len = sizeof value;
  getsockopt(fd, level, name, &value, &len);
  return value;
}

// Each test waits for the closed event of every handle it closed: the
// events fire on threads of their own, and a late one could otherwise reach
// the next test's recorder under a reused handle value.
class TcpPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.ok());
    baseline = ZukHandleRegistry::Instance().CountForTest();
  }

  LyrHandle Open(int32_t port = 0) {
    return Lyr_Port_OpenTcp(nullptr, "127.0.0.1", port ? port : listener.Port(), 3000, 0);
  }

  testsupport::EventRecorder events;
  TcpListener listener;
  int baseline = 0;
};

TEST_F(TcpPortTest, WrittenBytesArriveExactlyAndSentBytesAreReadBack) {
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  EXPECT_TRUE(WaitUntil([&] { return CountNamed(events, "opened", h, "127.0.0.1") == 1; }));

  // Larger than one socket buffer, so the write has to wait for the reader.
  const Bytes out = Pattern(300000);
  Bytes arrived;
  std::thread reader([&] { arrived = ReadBytes(peer.get(), out.size(), 10000); });
  EXPECT_EQ(Lyr_Port_Write(h, out.data(), int32_t(out.size()), 10000), int32_t(out.size()));
  reader.join();
  EXPECT_EQ(arrived, out);

  // 0x53 starts an automatic status packet, which the dispatcher holds back
  // until its eight bytes are complete; plain printer output here.
  Bytes back = Pattern(3000, 0x55);
  for (auto& b : back)
    if (b == 0x53) b = 0x35;
  ASSERT_TRUE(WriteBytes(peer.get(), back));
  Bytes in(back.size());
  EXPECT_EQ(Lyr_Port_Read(h, in.data(), int32_t(in.size()), 5000), int32_t(back.size()));
  EXPECT_EQ(in, back);

  EXPECT_EQ(Context(h)->config.portKind, PortKind_Tcp);
  EXPECT_STREQ(Context(h)->config.netHost, "127.0.0.1");
  EXPECT_EQ(Context(h)->config.tcpPort, listener.Port());

  ClosingPeer closer(std::move(peer));
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
}

TEST_F(TcpPortTest, SocketIsCloseOnExecWithTheOpensKeepAlive) {
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  const int fd = Context(h)->tcp.SocketFd();
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  // The TCP open asks for keep-alive after 6000 ms idle, probes every 2000 ms.
  EXPECT_EQ(IntOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(IntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 6);
  EXPECT_EQ(IntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 2);
  ClosingPeer closer(std::move(peer));
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
}

TEST_F(TcpPortTest, PortNumberKeepsItsLow16Bits) {
  LyrHandle h = Open(int32_t(listener.Port()) + 65536);
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  EXPECT_TRUE(peer);
  EXPECT_EQ(Context(h)->config.tcpPort, listener.Port());
  ClosingPeer closer(std::move(peer));
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
}

TEST_F(TcpPortTest, PeerClosingMidJobEndsTheReaderAndKeepsThePortOpen) {
  std::signal(SIGPIPE, SIG_DFL);  // a send without MSG_NOSIGNAL would end this test
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  const Bytes first = Pattern(100);
  ASSERT_EQ(Lyr_Port_Write(h, first.data(), 100, 3000), 100);
  ASSERT_EQ(ReadBytes(peer.get(), 100), first);
  peer.Reset();

  ZukTcpClientIO_win& io = Context(h)->tcp;
  ASSERT_TRUE(WaitUntil([&] { return io.IsInputClosed() && !io.IsReadThreadRunning(); }));
  EXPECT_EQ(Lyr_Port_IsOpened(h), 1);
  EXPECT_FALSE(io.IsErrorOccurred());
  uint8_t b = 0;
  EXPECT_EQ(io.Read(&b, 1, 100), -1);

  // Writes are still tried; once the peer has answered with a reset they fail.
  int result = 0;
  for (int i = 0; i < 200 && result != -1; ++i) {
    result = Lyr_Port_Write(h, first.data(), 10, 1000);
    if (result != -1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Lyr_Port_IsOpened(h), 1);

  DebugCapture capture;
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_EQ(capture.Text().find(kForceClose), std::string::npos) << capture.Text();
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
}

TEST_F(TcpPortTest, ResetByPeerInvalidatesTheHandleWithOneClosedEvent) {
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  ASSERT_EQ(ZukHandleRegistry::Instance().CountForTest(), baseline + 1);
  ResetConnection(peer);

  ASSERT_TRUE(WaitUntil([&] { return ZukHandleRegistry::Instance().CountForTest() == baseline; }));
  // The event fires before the event thread drops the handle.
  EXPECT_EQ(events.Count("closed", h), 1u);
  EXPECT_EQ(Lyr_Port_IsOpened(h), 0);
  EXPECT_EQ(Lyr_Port_Close(h), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(events.Count("closed", h), 1u);
}

TEST_F(TcpPortTest, PrinterKeepingItsSideOpenIsClosedByForce) {
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  DebugCapture capture;
  EXPECT_EQ(Lyr_Port_Close(h), 1);
  EXPECT_NE(capture.Text().find(kForceClose), std::string::npos) << capture.Text();
  // The graceful part went first: the printer read the end of the stream.
  EXPECT_TRUE(ReadsEndOfStream(peer.get()));
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
}

TEST_F(TcpPortTest, ClosingFromTheReceivedEventDoesNotWaitForItself) {
  std::atomic<int> closes{0};
  events.onReceivedUser = &closes;
  events.onReceived = [](LyrHandle handle, void* user) {
    *static_cast<std::atomic<int>*>(user) += Lyr_Port_Close(handle);
  };
  LyrHandle h = Open();
  ASSERT_NE(h, nullptr);
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(WriteBytes(peer.get(), {0x10, 0x04}));
  EXPECT_TRUE(WaitUntil([&] { return closes.load() == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return events.Count("closed", h) == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return ZukHandleRegistry::Instance().CountForTest() == baseline; }));
  EXPECT_TRUE(ReadsEndOfStream(peer.get()));
  events.onReceived = nullptr;
}

TEST_F(TcpPortTest, HostThatAcceptsNothingFailsWithinTheTimeOut) {
  // A listener whose accept queue is full drops further connection requests,
  // so a connect would wait for the system's own limit (minutes).
  TcpListener full(0);
  ASSERT_TRUE(full.ok());
  std::vector<Fd> queued;
  bool hanging = false;
  for (int i = 0; i < 8 && !hanging; ++i) {
    Fd c(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(full.Port());
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(c.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    pollfd p{c.get(), POLLOUT, 0};
    hanging = poll(&p, 1, 300) == 0;
    queued.push_back(std::move(c));
  }
  ASSERT_TRUE(hanging);

  auto start = std::chrono::steady_clock::now();
  LyrHandle h = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", full.Port(), 500, 0);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(h, nullptr);
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_TRUE(
      WaitUntil([&] { return CountNamed(events, "openFailed", nullptr, "127.0.0.1") == 1; }));
}

TEST_F(TcpPortTest, FailedOpensFireTheOpenFailedEvent) {
  const uint16_t unused = UnusedTcpPort();
  ASSERT_NE(unused, 0);
  struct Case {
    const char* what;
    const char* local;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"nobody listens", nullptr, "127.0.0.1", unused},
      {"host does not resolve", nullptr, "printer.invalid", listener.Port()},
      {"local address is no address", "not-an-address", "localhost", listener.Port()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = CountNamed(events, "openFailed", nullptr, c.host);
    EXPECT_EQ(Lyr_Port_OpenTcp(c.local, c.host, c.port, 2000, 0), nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] { return CountNamed(events, "openFailed", nullptr, c.host) == before + 1; }));
  }
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), baseline);
  // Nothing reached the listener.
  EXPECT_FALSE(listener.Accept(100));
}

TEST_F(TcpPortTest, ReceiveTimeOutsAreNoErrors) {
  ZukTcpClientIO_win io;
  ASSERT_TRUE(io.OpenW(u"127.0.0.1", u"localhost", listener.Port(), 3000));
  Fd peer = listener.Accept();
  ASSERT_TRUE(peer);
  // The reader waits 100 ms per receive; several pass with nothing to read.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  EXPECT_TRUE(io.IsOpened());
  EXPECT_FALSE(io.IsErrorOccurred());
  EXPECT_TRUE(io.IsReadThreadRunning());
  uint8_t b = 0;
  EXPECT_EQ(io.ReadFromBuffer(&b, 1, 0), 0);
  ClosingPeer closer(std::move(peer));
  io.Close();
  EXPECT_FALSE(io.IsReadThreadRunning());
  EXPECT_EQ(io.SocketFd(), -1);
}

TEST_F(TcpPortTest, ClosedTransportOpensAgain) {
  ZukTcpClientIO_win io;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", listener.Port(), 3000));
    Fd peer = listener.Accept();
    ASSERT_TRUE(peer);
    const Bytes out = Pattern(10, uint8_t(round));
    EXPECT_EQ(io.Write(out.data(), 10, 1000), 10);
    EXPECT_EQ(ReadBytes(peer.get(), 10), out);
    ClosingPeer closer(std::move(peer));
    io.Close();
    EXPECT_EQ(io.Write(out.data(), 10, 1000), -1);
  }
}

TEST(TcpPortByName, OpensPort9100) {
  TcpListener printer(8, 9100);
  if (!printer.ok()) GTEST_SKIP() << "port 9100 is taken on this machine";
  ZukTcpClientIO_win io;
  ASSERT_TRUE(io.Open("127.0.0.1"));
  Fd peer = printer.Accept();
  EXPECT_TRUE(peer);
  ClosingPeer closer(std::move(peer));
  io.Close();
}

}  // namespace
