// The UDP transport against loopback peers that the tests start. Nothing
// here sends to a broadcast address except inside a network namespace that
// the test makes for itself.
#include "PortOpen.h"
#include "PortTestPeers.h"
#include "ZukHandleRegistry.h"
#include "ZukPortContext.h"
#include "port/ZukUdpClientIO_win.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <climits>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace porttest;
using testsupport::WaitUntil;

namespace {

uint16_t LocalPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{address};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// A device channel opened through the open routine, closed at the end.
class UdpChannel {
 public:
  UdpChannel(const char* remoteHost, uint16_t remotePort)
      : handle_(OpenUdpContext("127.0.0.1", 0, remoteHost, remotePort).Handle()) {}
  ~UdpChannel() {
    if (handle_) Lyr_Port_Close(handle_);
  }
  LyrHandle handle() const { return handle_; }
  ZukPortContext* context() const { return HandleRef(handle_).get(); }
  uint16_t LocalPort() const { return ::LocalPort(context()->udp.SocketFd()); }

 private:
  LyrHandle handle_;
};

Bytes ReadFromHandle(LyrHandle h, size_t n, int timeoutMs = 3000) {
  Bytes in(n);
  int32_t got = Lyr_Port_Read(h, in.data(), int32_t(n), timeoutMs);
  in.resize(got > 0 ? size_t(got) : 0);
  return in;
}

TEST(UdpPort, CarriesDatagramsBothWays) {
  UdpPeer printer;
  ASSERT_TRUE(printer.ok());
  UdpChannel channel("127.0.0.1", printer.Port());
  ASSERT_NE(channel.handle(), nullptr);
  EXPECT_EQ(channel.context()->config.portKind, PortKind_Udp);
  EXPECT_STREQ(channel.context()->config.netHost, "127.0.0.1");
  EXPECT_EQ(channel.context()->config.udpPort, printer.Port());

  const Bytes out = Pattern(1400);
  EXPECT_EQ(Lyr_Port_Write(channel.handle(), out.data(), int32_t(out.size()), 1000),
            int32_t(out.size()));
  Bytes got;
  std::string from;
  uint16_t fromPort = 0;
  ASSERT_TRUE(printer.Receive(&got, &from, &fromPort));
  EXPECT_EQ(got, out);
  EXPECT_EQ(from, "127.0.0.1");
  EXPECT_EQ(fromPort, channel.LocalPort());

  // An empty datagram is nothing to read and closes nothing.
  ASSERT_TRUE(printer.SendTo("127.0.0.1", fromPort, {}));
  const Bytes back = {0x10, 0x04, 0x01, 0xAA, 0x55};
  ASSERT_TRUE(printer.SendTo("127.0.0.1", fromPort, back));
  EXPECT_EQ(ReadFromHandle(channel.handle(), back.size()), back);
  EXPECT_EQ(Lyr_Port_IsOpened(channel.handle()), 1);
}

TEST(UdpPort, DropsDatagramsOfOtherSendersWhenTheRemoteIsOneHost) {
  UdpPeer printer("127.0.0.1");
  UdpPeer stranger("127.0.0.2");
  ASSERT_TRUE(printer.ok() && stranger.ok());
  UdpChannel channel("127.0.0.1", printer.Port());
  ASSERT_NE(channel.handle(), nullptr);
  EXPECT_TRUE(channel.context()->udp.FiltersSenders());

  // The stranger's datagram goes first; had it been taken, it would be read
  // first.
  ASSERT_TRUE(stranger.SendTo("127.0.0.1", channel.LocalPort(), {0xEE, 0xEE}));
  ASSERT_TRUE(printer.SendTo("127.0.0.1", channel.LocalPort(), {0x01, 0x02}));
  EXPECT_EQ(ReadFromHandle(channel.handle(), 2), (Bytes{0x01, 0x02}));
  EXPECT_EQ(Lyr_Port_Available(channel.handle()), 0);
}

// A broadcast or multicast remote is a group, not one host: whoever answers
// is heard.
TEST(UdpPort, TakesEverySenderWhenTheRemoteIsAGroup) {
  for (const char* group : {"255.255.255.255", "239.1.2.3"}) {
    SCOPED_TRACE(group);
    // Opening sends nothing; the test writes nothing to this channel.
    UdpChannel channel(group, 5100);
    ASSERT_NE(channel.handle(), nullptr);
    EXPECT_FALSE(channel.context()->udp.FiltersSenders());
    UdpPeer stranger("127.0.0.2");
    ASSERT_TRUE(stranger.SendTo("127.0.0.1", channel.LocalPort(), {0x42}));
    EXPECT_EQ(ReadFromHandle(channel.handle(), 1), (Bytes{0x42}));
  }
}

TEST(UdpPort, HostThatDoesNotResolveFailsTheOpen) {
  const int before = ZukHandleRegistry::Instance().CountForTest();
  EXPECT_FALSE(OpenUdpContext(nullptr, 0, "printer.invalid", 5100));
  EXPECT_EQ(ZukHandleRegistry::Instance().CountForTest(), before);

  ZukUdpClientIO_win io;
  EXPECT_FALSE(io.Open(nullptr, 0, "printer.invalid", 5100));
  EXPECT_FALSE(io.HasSocket());
  EXPECT_NE(io.RemoteAddress(), htonl(INADDR_BROADCAST));
}

TEST(UdpPort, OpenByNameUsesRemotePort5100WithoutBinding) {
  ZukUdpClientIO_win io;
  ASSERT_TRUE(io.Open("127.0.0.1"));
  EXPECT_EQ(io.RemotePort(), 5100);
  EXPECT_EQ(Dotted(io.RemoteAddress()), "127.0.0.1");
  EXPECT_TRUE(io.IsReadThreadRunning());
  io.Close();
  EXPECT_FALSE(io.IsReadThreadRunning());
  EXPECT_FALSE(io.HasSocket());
}

TEST(UdpPort, BindThatFailsLeavesEitherOpenClosed) {
  UdpPeer occupant("127.0.0.1");
  ASSERT_TRUE(occupant.ok());
  const int port = occupant.Port();
  ZukUdpClientIO_win io;
  EXPECT_FALSE(io.Open("127.0.0.1", port, "127.0.0.1", 5100));
  EXPECT_FALSE(io.IsOpened());
  EXPECT_FALSE(io.HasSocket());
  EXPECT_FALSE(io.OpenWithoutReader("127.0.0.1", port, "127.0.0.1", 5100));
  EXPECT_FALSE(io.IsOpened());
  EXPECT_FALSE(io.HasSocket());
}

// The reader-less open reads the remote as the classic inet_addr does
// (inet_addr(3)): dotted forms, including the short ones, and for anything
// else INADDR_NONE, the limited broadcast address. Nothing is sent here.
TEST(UdpPort, ReaderlessOpenTakesTheRemoteAsADottedText) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"127.1", "127.0.0.1"},
      {"255.255.255.255", "255.255.255.255"},
      {"printer.local", "255.255.255.255"},
      {"", "255.255.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZukUdpClientIO_win io;
    ASSERT_TRUE(io.OpenWithoutReader(nullptr, 0, c.text, 3289));
    EXPECT_EQ(Dotted(io.RemoteAddress()), c.expected);
    EXPECT_EQ(io.RemotePort(), 3289);
    EXPECT_FALSE(io.IsReadThreadRunning());
    io.Close();
  }
}

TEST(UdpPort, ReaderlessEndpointReceivesFromEverySender) {
  UdpPeer printer("127.0.0.1");
  UdpPeer other("127.0.0.2");
  ZukUdpClientIO_win io;
  ASSERT_TRUE(io.OpenWithoutReader(u"127.0.0.1", 0, u"127.0.0.1", printer.Port()));
  const Bytes query = {0x1B, 0x40};
  EXPECT_EQ(io.Write(query.data(), 2, 1000), 2);
  Bytes got;
  std::string from;
  uint16_t fromPort = 0;
  ASSERT_TRUE(printer.Receive(&got, &from, &fromPort));
  EXPECT_EQ(got, query);

  ASSERT_TRUE(io.SetReceiveTimeout(100));
  uint8_t buf[16];
  EXPECT_EQ(io.socket_recvfrom(buf, sizeof buf, nullptr, nullptr), 0);  // time-out
  EXPECT_FALSE(io.IsErrorOccurred());

  ASSERT_TRUE(io.SetReceiveTimeout(3000));
  ASSERT_TRUE(other.SendTo("127.0.0.1", fromPort, {0x07, 0x08, 0x09}));
  uint32_t sender = 0;
  uint16_t senderPort = 0;
  ASSERT_EQ(io.socket_recvfrom(buf, sizeof buf, &sender, &senderPort), 3);
  EXPECT_EQ(Dotted(sender), "127.0.0.2");
  EXPECT_EQ(senderPort, htons(other.Port()));  // as the socket address holds it
  io.Close();
}

// Runs the test below in a network namespace of its own, with a veth pair
// that carries broadcasts; none leaves the namespace.
TEST(UdpBroadcastSwitch, RunsInAPrivateNetworkNamespace) {
  char exe[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string script =
      "ip link set lo up && ip link add sfbr0 type veth peer name sfbr1 && "
      "ip addr add 10.211.0.1/24 brd + dev sfbr0 && ip link set sfbr0 up && "
      "ip link set sfbr1 up && ip route add default dev sfbr0 || exit 77; "
      "SLIPFORGE_PRIVATE_NETNS=1 exec \"$0\" --gtest_filter=UdpBroadcastInNamespace.*";
  std::string command = std::string(getuid() == 0 ? "unshare --net" : "unshare -rn") +
                        " sh -c '" + script + "' '" + exe + "' 2>&1";
  int status = -1;
  std::string out = testsupport::RunCommand(command, &status);
  if (status == 77 || out.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no private network namespace here: " << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

TEST(UdpBroadcastInNamespace, SendsToBroadcastOnlyWithTheSwitchOn) {
  if (!std::getenv("SLIPFORGE_PRIVATE_NETNS"))
    GTEST_SKIP() << "run by UdpBroadcastSwitch inside its own namespace";
  UdpPeer receiver("0.0.0.0");
  ASSERT_TRUE(receiver.ok());
  const Bytes datagram = {0x5A, 0xA5};

  ZukUdpClientIO_win readerless;
  ASSERT_TRUE(readerless.OpenWithoutReader(nullptr, 0, "no dotted text", receiver.Port()));
  EXPECT_FALSE(readerless.FiltersSenders());
  EXPECT_EQ(readerless.Write(datagram.data(), 2, 1000), -1);  // the system refuses
  ASSERT_TRUE(readerless.SetBroadcast(true));
  EXPECT_EQ(readerless.Write(datagram.data(), 2, 1000), 2);
  Bytes got;
  ASSERT_TRUE(receiver.Receive(&got, nullptr, nullptr, 3000));
  EXPECT_EQ(got, datagram);
  readerless.Close();

  // The open with a reader switches broadcast on by itself; a subnet's
  // broadcast address is no single host either.
  for (const char* remote : {"255.255.255.255", "10.211.0.255"}) {
    SCOPED_TRACE(remote);
    ZukUdpClientIO_win io;
    ASSERT_TRUE(io.Open(nullptr, 0, remote, receiver.Port()));
    EXPECT_FALSE(io.FiltersSenders());
    EXPECT_EQ(io.Write(datagram.data(), 2, 1000), 2);
    ASSERT_TRUE(receiver.Receive(&got, nullptr, nullptr, 3000));
    EXPECT_EQ(got, datagram);
    io.Close();
  }
}

}  // namespace
