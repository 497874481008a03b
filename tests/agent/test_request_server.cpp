// The WebSocket request server against real clients (Debian's Python
// websockets and node's ws) and against a raw socket sending what no
// client should: the handshake, the requests, and that the agent keeps
// serving after every refused or dropped client.
#include "AgentLog.h"
#include "AgentSettings.h"
#include "AgentTestSupport.h"
#include "CompanionApp.h"
#include "PortTestPeers.h"
#include "PosSdkBinding.h"
#include "PrinterSimulator.h"
#include "RequestServer.h"
#include "SocatPty.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using agenttest::AgentEnvironment;
using agenttest::kInit;
using agenttest::kBoldOn;
using agenttest::kBoldOff;
using agenttest::kFeed;
using agenttest::kPulse;
using agenttest::ClientResult;
using agenttest::Hex;
using agenttest::ReadToEnd;
using porttest::Fd;
using porttest::TcpListener;
using testsupport::WaitUntil;

namespace {

// The handshake key sent by every raw client here, and the accept text the server must answer with
// for that key.
const char kRfcKey[] = "dGhlIHNhbXBsZSBub25jZQ==";
const char kRfcAccept[] = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// A masked client frame (FIN, text) unless told otherwise.
std::string Frame(const std::string& payload, bool masked = true, uint8_t first = 0x81) {
  std::string f(1, char(first));
  const uint8_t key[4] = {0x12, 0x34, 0x56, 0x78};
  uint8_t maskBit = masked ? 0x80 : 0;
  // Payloads under 126 bytes put their length in the second byte. Longer ones use the marker 126
  // and a 16-bit big-endian length. There is no 64-bit form, so payloads must stay below 65536
  // bytes.
  if (payload.size() < 126) {
    f += char(maskBit | payload.size());
  } else {
    f += char(maskBit | 126);
    f += char(payload.size() >> 8);
    f += char(payload.size() & 0xFF);
  }
  if (masked) f.append(reinterpret_cast<const char*>(key), 4);
  // Each payload byte is XORed with key[i % 4]. Unmasked frames send the bytes as they are, after
  // a second byte that has no mask bit.
  for (size_t i = 0; i < payload.size(); ++i) f += char(payload[i] ^ (masked ? key[i % 4] : 0));
  return f;
}

// Extra headers go just before the blank line that ends the request.
std::string Handshake(const std::string& extraHeaders = "") {
  return std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                     "Connection: Upgrade\r\nSec-WebSocket-Key: ") +
         kRfcKey + "\r\nSec-WebSocket-Version: 13\r\n" + extraHeaders + "\r\n";
}

// A client that sends whatever it is told.
class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If the connect fails, fd_ stays empty and ok() is false. A Send on such a client then has no
    // socket to write to.
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      fd_.Reset(s);
    } else {
      close(s);
    }
  }
  bool ok() const { return bool(fd_); }
  bool Send(const std::string& bytes) {
    return porttest::WriteBytes(fd_.get(), testsupport::Bytes(bytes.begin(), bytes.end()));
  }
  // The handshake reply: everything up to its blank line.
  std::string Reply(int timeoutMs = 5000) {
    std::string reply;
    // The reply is read one byte at a time, so nothing after the blank line is consumed. If a byte
    // does not arrive within the timeout, the loop returns what came so far.
    while (reply.find("\r\n\r\n") == std::string::npos) {
      testsupport::Bytes b = porttest::ReadBytes(fd_.get(), 1, timeoutMs);
      if (b.empty()) break;
      reply += char(b[0]);
    }
    return reply;
  }
  // True when the agent closes the connection without sending anything more.
  bool ClosedWithoutFrame(int timeoutMs = 5000) {
    // Both checks must hold: no bytes arrive before the stream ends, and end-of-stream is seen
    // within 100 ms.
    return ReadToEnd(fd_.get(), timeoutMs).empty() &&
           porttest::ReadsEndOfStream(fd_.get(), 100);
  }
  int fd() const { return fd_.get(); }

 private:
  Fd fd_;
};

// The addresses of every listening TCP socket (IPv4 and IPv6) of this
// network namespace on the port, as the kernel lists them.
std::vector<std::string> ListeningAddresses(uint16_t port) {
  std::vector<std::string> found;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const size_t colon = local.find(':');
      // The fourth field is the socket state, and "0A" marks a listener. The port after the colon
      // is in hex.
      if (state != "0A" || colon == std::string::npos ||
          std::stoul(local.substr(colon + 1), nullptr, 16) != port)
        continue;
      // The address's bytes as they lie in memory, printed as 32-bit words.
      const std::string hex = local.substr(0, colon);
      unsigned char bytes[16] = {};
      // Each 8-digit hex word is parsed as a number and copied back in host byte order. This
      // restores the address bytes, so on a little-endian host 0100007F gives 127.0.0.1. IPv4 rows
      // have 8 digits and IPv6 rows have 32.
      for (size_t w = 0; w < hex.size() / 8 && w < 4; ++w) {
        uint32_t word = uint32_t(std::stoul(hex.substr(w * 8, 8), nullptr, 16));
        std::memcpy(bytes + 4 * w, &word, 4);
      }
      char text[INET6_ADDRSTRLEN] = {};
      inet_ntop(hex.size() == 8 ? AF_INET : AF_INET6, bytes, text, sizeof text);
      found.push_back(text);
    }
  }
  return found;
}

// The error of a TCP connection to address:port, 0 when it connects.
int ConnectError(const char* address, uint16_t port) {
  Fd s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // Returns -1 when the socket cannot be made or the address is not dotted IPv4. A failed connect
  // returns its errno.
  if (!s || inet_pton(AF_INET, address, &a.sin_addr) != 1) return -1;
  return connect(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
}

class RequestServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer.ok());
    ASSERT_TRUE(agentlog::Open("log.txt"));
    // Port 0 in port.txt lets the system choose a port, and ListeningPort() reports which one it
    // chose.
    env.WritePortFile("0");  // the system picks a free port
    agenttest::UseNetworkPrinter(printer.Port());
    // Exit codes are recorded instead of ending the test process, so a bind failure can be
    // checked.
    SetProgramExit([this](int code) { exitCodes.push_back(code); });
  }

  void TearDown() override {
    Stop();
    SetProgramExit(nullptr);
    // Stopping the server and restoring the exit hook and receive timeout keeps one test's changes
    // from reaching the next.
    SetReceiveTimeoutMs(kReceiveTimeoutMs);
  }

  void Start() {
    ResetListener();
    done = false;
    // ListenForPrintRequest1 returns only when it is stopped or it fails, so done becomes true
    // when the server stops.
    listener = std::thread([this] {
      ListenForPrintRequest1();
      done = true;
    });
    // The wait ends either when a port is bound or when the thread has already returned after a
    // failed bind. In the second case port stays 0.
    ASSERT_TRUE(WaitUntil([this] { return ListeningPort() != 0 || done; }));
    port = ListeningPort();
  }

  void Stop() {
    if (!listener.joinable()) return;
    // StopListening wakes the server so that join returns. Stop does nothing if Start never ran.
    StopListening();
    listener.join();
  }

  // What the network printer received from the next job, or "(nothing)".
  std::string Printed(int timeoutMs = 3000) { return agenttest::NextJob(printer.fd(), timeoutMs); }

  ClientResult Python(const std::string& message, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--port", std::to_string(port), "--message", message};
    // The companion app asks for the protocol the agent answers with.
    if (!g_agentSettings.react_native_desktop) args.insert(args.end(), {"--subprotocol", "chat"});
    args.insert(args.end(), extra.begin(), extra.end());
    return agenttest::RunPythonClient(args);
  }

  AgentEnvironment env;
  TcpListener printer;
  std::thread listener;
  std::atomic<bool> done{false};
  uint16_t port = 0;
  std::vector<int> exitCodes;
};

TEST_F(RequestServerTest, PythonClientPrintsCopiesAndOpensTheDrawer) {
  testsupport::SocatPty drawer;
  ASSERT_TRUE(drawer.ok());
  ASSERT_TRUE(agenttest::MakeLink(drawer.PortPath(), env.Path("dev/usb/lp0")));
  Start();
  // Index 8 holds '2', so two copies print. Index 11 holds '1', so the drawer is pulsed. The
  // markup starts at index 13.
  ClientResult r = Python("<print> 2  1 <b>Hi</line>x</line>", {"--subprotocol", "chat"});
  // The client checks the accept text itself and fails the handshake when
  // it is wrong.
  EXPECT_FALSE(r.Has("error")) << r.output;
  EXPECT_EQ(r.Value("subprotocol"), "chat") << r.output;
  // No frame comes back: the agent just closes the connection.
  EXPECT_FALSE(r.Has("frame")) << r.output;
  // Code 1006 means the client saw the connection end without a close frame.
  EXPECT_EQ(r.Value("closed"), "1006") << r.output;
  std::string copy = kBoldOn + "Hi" + kBoldOff + kFeed + "x\r\n" + "\r\n";
  std::string got = Printed();
  // The initialise is sent once, followed by the two copies, each ending in its empty-line CRLF.
  EXPECT_EQ(got, kInit + copy + copy) << Hex(got);
  testsupport::Bytes pulse = drawer.ReadFar(kPulse.size());
  EXPECT_EQ(std::string(pulse.begin(), pulse.end()), kPulse);
  EXPECT_NE(env.Log().find("OnConnectionReceived1 - command - <print> 2  1 <b>Hi</line>x</line>\n"),
            std::string::npos)
      << env.Log();
}

struct HandshakeCase {
  bool reactNativeDesktop;
  const char* client;  // "python" or "node"
};

class HandshakeTable : public RequestServerTest,
                       public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(HandshakeTable, RealClientsAcceptTheReply) {
  g_agentSettings.react_native_desktop = GetParam().reactNativeDesktop;
  Start();
  std::vector<std::string> args = {"--port", std::to_string(port), "--message",
                                   "<print> 1  0 ok</line>"};
  // A client that asks for no protocol must get none; one that asks for chat
  // gets it unless react_native_desktop drops the line.
  if (!GetParam().reactNativeDesktop) args.insert(args.end(), {"--subprotocol", "chat"});
  ClientResult r = std::string(GetParam().client) == "python" ? agenttest::RunPythonClient(args)
                                                              : agenttest::RunNodeClient(args);
  // Both clients check the accept text themselves and fail the handshake
  // when it is wrong.
  EXPECT_FALSE(r.Has("error")) << r.output;
  EXPECT_FALSE(r.Value("accept").empty()) << r.output;
  // With react_native_desktop set, the protocol line is dropped from the reply, so the client
  // reports none.
  EXPECT_EQ(r.Value("protocol"), GetParam().reactNativeDesktop ? "" : "chat") << r.output;
  EXPECT_FALSE(r.Has("frame")) << r.output;
  EXPECT_EQ(Printed(), kInit + "ok\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Agent, HandshakeTable,
                         ::testing::Values(HandshakeCase{false, "python"},
                                           HandshakeCase{true, "python"},
                                           HandshakeCase{false, "node"},
                                           HandshakeCase{true, "node"}),
                         [](const ::testing::TestParamInfo<HandshakeCase>& info) {
                           // Each case is named like "python_chat" or "node_react_native_desktop".
                           return std::string(info.param.client) +
                                  (info.param.reactNativeDesktop ? "_react_native_desktop"
                                                                 : "_chat");
                         });

TEST_F(RequestServerTest, ReplyIsExactAndBlanksInTheKeyDoNotCount) {
  Start();
  RawClient c(port);
  ASSERT_TRUE(c.ok());
  // The key arrives with blanks in it, yet the accept equals kRfcAccept, so the blanks are removed
  // before the accept is derived. The reply names chat even though this client asked for no
  // protocol.
  ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nSec-WebSocket-Key: dGhl IHNh bXBsZSBub25jZQ==\r\n\r\n"));
  EXPECT_EQ(c.Reply(), std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                   "Connection: Upgrade\r\nSec-WebSocket-Accept: ") +
                           kRfcAccept + "\r\nSec-WebSocket-Protocol: chat\r\n\r\n");
  ASSERT_TRUE(c.Send(Frame("<print> 1  0 a</line>")));
  EXPECT_TRUE(c.ClosedWithoutFrame());
  EXPECT_EQ(Printed(), kInit + "a\r\n\r\n");
}

// Neither is what a WebSocket client sends; both could be a print request
// carried in another protocol's bytes.
TEST_F(RequestServerTest, UnmaskedFramesAndKeylessHandshakesAreNotServed) {
  Start();
  {
    RawClient c(port);
    ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
    EXPECT_FALSE(c.Reply().empty());
    // The handshake is answered, but the unmasked frame is not acted on: the connection closes and
    // nothing is printed.
    ASSERT_TRUE(c.Send(Frame("<print> 1  0 u</line>", false)));
    EXPECT_TRUE(c.ClosedWithoutFrame());
  }
  {
    RawClient c(port);
    ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    // No reply is read for a handshake without a key, and the send result is ignored, since the
    // agent may already have closed the connection.
    c.Send(Frame("<print> 1  0 k</line>"));
    EXPECT_TRUE(c.ClosedWithoutFrame());
  }
  // The next client is served, and only its request printed.
  RawClient c(port);
  ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
  EXPECT_FALSE(c.Reply().empty());
  ASSERT_TRUE(c.Send(Frame("<print> 1  0 ok</line>")));
  EXPECT_TRUE(c.ClosedWithoutFrame());
  EXPECT_EQ(Printed(), kInit + "ok\r\n\r\n");
}

TEST_F(RequestServerTest, HostileFramesAreDroppedAndTheNextClientIsServed) {
  Start();
  // The payload is 13 + 2100 + 7 = 2120 bytes. That fits a 16-bit length but, as the case name
  // says, goes past the server's buffer.
  std::string longPayload = "<print> 1  0 " + std::string(2100, 'x') + "</line>";
  struct {
    const char* name;
    std::string frame;
  } cases[] = {
      {"length lies", std::string("\x81\x8A\x01\x02\x03\x04<pr", 9)},
      {"16-bit length beyond the bytes", std::string("\x81\xFE\x07\xD0\x01\x02\x03\x04", 8) + "<print> 1  0 a</line>"},
      {"16-bit length beyond the buffer", Frame(longPayload)},
      {"64-bit length", std::string("\x81\xFF\0\0\0\0\0\0\0\x14", 10) + "<print> 1  0 a</line>"},
      {"fin clear", Frame("<print> 1  0 a</line>", true, 0x01)},
      {"rsv2 set", Frame("<print> 1  0 a</line>", true, 0xA1)},
      {"just the tag", Frame("<print>")},
      {"two bytes", Frame("ab")},
      {"no tag", Frame("hello agent")},
      {"first byte zero", std::string("\0\x85", 2) + "abcde"},
  };
  for (const auto& c : cases) {
    RawClient client(port);
    ASSERT_TRUE(client.ok()) << c.name;
    ASSERT_TRUE(client.Send(Handshake()));
    EXPECT_FALSE(client.Reply().empty()) << c.name;
    ASSERT_TRUE(client.Send(c.frame));
    EXPECT_TRUE(client.ClosedWithoutFrame()) << c.name;
    // The short wait only confirms that no job is sent for the dropped frame.
    EXPECT_EQ(Printed(100), "(nothing)") << c.name;
  }
  // After every hostile frame, a real client is still served.
  ClientResult r = Python("<print> 1  0 still here</line>");
  EXPECT_EQ(Printed(), kInit + "still here\r\n\r\n") << r.output;
}

TEST_F(RequestServerTest, RsvOneAndBinaryFramesAreRead) {
  Start();
  // 0xC1 sets FIN and RSV1 on a text frame, and 0x82 is a final binary frame. Both are read as a
  // request.
  for (uint8_t first : {uint8_t(0xC1), uint8_t(0x82)}) {
    RawClient c(port);
    ASSERT_TRUE(c.Send(Handshake()));
    c.Reply();
    ASSERT_TRUE(c.Send(Frame("<print> 1  0 r</line>", true, first)));
    EXPECT_TRUE(c.ClosedWithoutFrame());
    EXPECT_EQ(Printed(), kInit + "r\r\n\r\n");
  }
}

TEST_F(RequestServerTest, RequestLayoutReadsFixedIndexes) {
  Start();
  // The tag one byte in: the copies and drawer digits still come from
  // indexes 8 and 11, the markup from index 13.
  //           index 0         1
  //                 01234567890123
  ClientResult r = Python("x<print>2 x1 zz</line>");
  // '2' at index 8 gives two copies. '1' at index 11 asks for the pulse, which fails without
  // usb/lp0.
  EXPECT_EQ(Printed(), kInit + "zz\r\n\r\n" + "zz\r\n\r\n") << r.output;
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Printer not connected"});  // the pulse
  // A letter for the copies prints none.
  Python("<print> a  0 z</line>");
  // A letter at index 8 gives zero copies, so only the initialise is sent.
  EXPECT_EQ(Printed(), kInit);
}

TEST_F(RequestServerTest, ForeignOriginIsRefusedWithoutActing) {
  Start();
  // A foreign Origin header makes the handshake fail for the client. The agent prints nothing and
  // logs the origin.
  ClientResult refused = Python("<print> 1  0 evil</line>", {"--origin", "https://shop.example"});
  EXPECT_TRUE(refused.Has("error")) << refused.output;
  EXPECT_EQ(Printed(200), "(nothing)");
  EXPECT_NE(env.Log().find("origin refused - https://shop.example\n"), std::string::npos);
  // A localhost origin with a port is accepted and printed.
  ClientResult local = Python("<print> 1  0 local</line>", {"--origin", "http://localhost:8080"});
  EXPECT_FALSE(local.Has("error")) << local.output;
  EXPECT_EQ(Printed(), kInit + "local\r\n\r\n");
}

TEST_F(RequestServerTest, SilentClientIsDroppedAndOthersAreServed) {
  // With a 300 ms receive timeout, a client that never sends is dropped. The Python client still
  // gets its job printed.
  SetReceiveTimeoutMs(300);
  Start();
  RawClient silent(port);
  ASSERT_TRUE(silent.ok());
  ClientResult r = Python("<print> 1  0 after</line>");
  EXPECT_EQ(r.Value("closed"), "1006") << r.output;
  EXPECT_EQ(Printed(), kInit + "after\r\n\r\n");
  EXPECT_TRUE(silent.ClosedWithoutFrame());
}

TEST_F(RequestServerTest, ShutdownWakesAPendingReceive) {
  // A 10-minute timeout means only StopListening can end the pending receive within the 20-second
  // wait.
  SetReceiveTimeoutMs(600000);
  Start();
  RawClient c(port);
  ASSERT_TRUE(c.Send(Handshake()));
  c.Reply();  // the agent now waits for the frame
  StopListening();
  EXPECT_TRUE(WaitUntil([this] { return done.load(); }, 20000));
  listener.join();
  EXPECT_TRUE(c.ClosedWithoutFrame());
}

// Credentials never reach log.txt, however their headers are spelled; the
// header after them is logged as it came.
TEST_F(RequestServerTest, SecretsInTheHandshakeAreNotLogged) {
  struct {
    const char* name;
    std::string headers;
    std::vector<std::string> secrets;
  } cases[] = {
      {"cookie", "Cookie: sid=s3cr3t\r\n", {"s3cr3t"}},
      {"authorization", "Authorization: Basic dXNlcjpwdw==\r\n", {"dXNlcjpwdw=="}},
      {"proxy", "Proxy-Authorization: Basic cHJveHk6cHc=\r\n", {"cHJveHk6cHc="}},
      {"lower case", "cookie: sid=lowercookie\r\n", {"lowercookie"}},
      {"mixed case", "pROXY-aUTHORIZATION: Bearer mixedproxy\r\n", {"mixedproxy"}},
      {"no blank", "Cookie:sid=tightcookie\r\n", {"tightcookie"}},
      {"tab", "Authorization:\tBearer tabbedtoken\r\n", {"tabbedtoken"}},
      {"blank before the colon", "Cookie : sid=spacedcookie\r\n", {"spacedcookie"}},
      {"folded line", "Cookie: a=1;\r\n b=foldedcookie\r\n", {"foldedcookie"}},
      {"folded lines, tab and colon",
       "Authorization: Basic\r\n\tfoldedtoken:x\r\n  moretoken\r\n",
       {"foldedtoken", "moretoken"}},
      {"two headers", "Cookie: a=firstcookie\r\nX-Between: shown\r\ncookie: b=secondcookie\r\n",
       {"firstcookie", "secondcookie"}},
      {"after a lone CR", "X-Before: shown\rCookie: crcookie\r\n", {"crcookie"}},
  };
  Start();
  int n = 0;
  for (const auto& c : cases) {
    RawClient client(port);
    ASSERT_TRUE(client.ok()) << c.name;
    // A distinct header after each credential shows that logging goes back to verbatim right after
    // the credential. This covers folded continuation lines and a lone CR, which must count as
    // part of or separate from the credential as the cases say.
    std::string after = "X-After: case-" + std::to_string(n++) + "\r\n";
    ASSERT_TRUE(client.Send(Handshake(c.headers + after))) << c.name;
    EXPECT_FALSE(client.Reply().empty()) << c.name;
    // "nothing to do" has no known tag, so the agent just closes. The test only needs the
    // handshake to reach the log.
    ASSERT_TRUE(client.Send(Frame("nothing to do"))) << c.name;
    EXPECT_TRUE(client.ClosedWithoutFrame()) << c.name;
  }
  std::string log = env.Log();
  n = 0;
  for (const auto& c : cases) {
    for (const std::string& secret : c.secrets) {
      EXPECT_EQ(log.find(secret), std::string::npos) << c.name << ": " << secret << "\n" << log;
    }
    std::string after = "X-After: case-" + std::to_string(n++) + "\r\n";
    EXPECT_NE(log.find(after), std::string::npos) << c.name << "\n" << log;
  }
  EXPECT_NE(log.find("X-Between: shown\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Sec-WebSocket-Version: 13\r\n"), std::string::npos) << log;
  struct stat st {};
  ASSERT_EQ(stat(env.Path("log.txt").c_str(), &st), 0);
  // log.txt must be readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RequestServerTest, BarcodeRequestPrintsTheLabel) {
  testsupport::SocatPty labels;
  ASSERT_TRUE(labels.ok());
  // The label printer is a pty linked as dev/ttyS4. LoadPosSdk must succeed before the barcode
  // request can reach it.
  ASSERT_TRUE(agenttest::MakeLink(labels.PortPath(), env.Path("dev/ttyS4")));
  ASSERT_TRUE(LoadPosSdk());
  Start();
  // The fields end in "</count>", "</itemname>", "</skucode>" and "</mrp>", and the barcode
  // follows. Count 2 becomes "PRINT 1,2" and is also stored as copies.
  Python("<barcode>2</count>Tea</itemname>S1</skucode>10</mrp>8901234");
  std::string expected =
      "CLS\r\nSIZE 100 mm,30 mm\r\nCOUNTRY 001\r\nTEXT 10,0,\"1\",0,1,1,\"Tea\"\r\n"
      "BARCODE 40,50,\"128\",90,1,0,3,8,\"8901234\"\r\nTEXT 10,150,\"1\",0,1,1,\"S1 MRP 10\"\r\n"
      "PRINT 1,2\r\n";
  testsupport::Bytes got = labels.ReadFar(expected.size());
  EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  EXPECT_EQ(g_agentSettings.copies, 2);

  // Without "</mrp>" the request is refused with a message, and nothing reaches the labels pty.
  Python("<barcode>2</count>Tea</itemname>S1</skucode>10 8901234");
  EXPECT_EQ(env.messages.Texts(), std::vector<std::string>{"Invalid Barcode command"});
  EXPECT_TRUE(labels.ReadFar(1, 200).empty());
}

// Through the printer library on a network printer in automatic-status
// mode: a printer that cannot prove itself gets nothing and the request
// fails without a word, as any failed library open does; the server goes
// on, and the next request reaches the printer once it answers.
TEST_F(RequestServerTest, LibraryPrinterThatFailsToProveItselfDoesNotStopTheServer) {
  testsupport::PrinterSimulator sim(testsupport::PrinterSimulator::Link::Tcp,
                                    agenttest::AutoStatusPrinter());
  ASSERT_TRUE(sim.ok());
  // A silent printer never answers, so the library tries six times and then returns no handle. No
  // message is shown.
  sim.SetReply(testsupport::PrinterSimulator::Reply::Silent);
  agenttest::UseNetworkPrinter(sim.Port(), "hspos");
  Start();

  ClientResult r = Python("<print> 1  0 <b>Hi</line>");
  EXPECT_FALSE(r.Has("frame")) << r.output;
  EXPECT_EQ(agenttest::TcpJob(sim, 0), "") << "nothing printed";
  EXPECT_EQ(agenttest::CountShortChallenges(sim.Received()), 6u);
  EXPECT_TRUE(env.messages.Texts().empty());

  sim.SetReply(testsupport::PrinterSimulator::Reply::Normal);
  r = Python("<print> 2  0 <c>Hi</line>");
  EXPECT_EQ(r.Value("closed"), "1006") << r.output;
  // The line's feed, then the empty line fed once by count and once more
  // line by line.
  std::string copy = std::string(23, ' ') + "Hi" + kFeed + kFeed + kFeed;
  // The second connection carries the job. One more challenge, now answered, brings the count to
  // seven. Centring "Hi" at 48 gives (48 - 2) / 2 = 23 blanks.
  std::string got = agenttest::TcpJob(sim, 1);
  EXPECT_EQ(got, copy + copy) << Hex(got);
  EXPECT_EQ(agenttest::CountShortChallenges(sim.Received()), 7u);
  EXPECT_TRUE(env.messages.Texts().empty());
  std::string log = env.Log();
  EXPECT_NE(log.find("OnConnectionReceived1 - command - <print> 1  0 <b>Hi</line>\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("OnConnectionReceived1 - command - <print> 2  0 <c>Hi</line>\n"),
            std::string::npos)
      << log;
}

// A program that writes its arguments, one a line, beside itself.
void WriteRecorder(AgentEnvironment& env, const std::string& path) {
  // The script writes each argument on its own line into a file named after itself plus ".args".
  env.WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
  chmod(path.c_str(), 0755);
}

TEST_F(RequestServerTest, DocumentAndUploaderStartWithArgumentLists) {
  std::string bin = env.Path("bin");
  WriteRecorder(env, bin + "/xdg-open");
  std::string oldPath = getenv("PATH");
  // The recorder is put first on PATH, so the agent runs it in place of xdg-open. PATH is restored
  // at the end.
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  std::string uploader = env.CompanionFolder() + "/PelkoUtilitiesApp/PelkoUpload/Pelkoblob";
  WriteRecorder(env, uploader);
  Start();

  Python("<openhtmlfile>");
  EXPECT_TRUE(WaitUntil([&] { return testsupport::FileExists(bin + "/xdg-open.args"); }));
  EXPECT_EQ(testsupport::ReadFile(bin + "/xdg-open.args"),
            env.CompanionFolder() + "/LocalState/index.html\n");

  // Double quotes group, as on a command line; nothing else is interpreted.
  Python("<uploadblob>--file \"a b.pdf\" $(touch pwned);x 'c d'");
  EXPECT_TRUE(WaitUntil([&] { return testsupport::FileExists(uploader + ".args"); }));
  // Only double quotes group words. The single quotes, "$(" and ";" reach the uploader as plain
  // text, and no shell runs them.
  EXPECT_EQ(testsupport::ReadFile(uploader + ".args"), "--file\na b.pdf\n$(touch\npwned);x\n'c\nd'\n");
  EXPECT_FALSE(testsupport::FileExists(env.Path("pwned")));
  EXPECT_NE(env.Log().find("uploadblob blob exe path - " + uploader + "\n"), std::string::npos);
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(RequestServerTest, ListensOnThePortOfPortTxt) {
  uint16_t wanted = porttest::UnusedTcpPort();
  // Only the leading number counts; the trailing words are ignored.
  env.WritePortFile(std::to_string(wanted) + " trailing words\n");
  Start();
  EXPECT_EQ(port, wanted);
  EXPECT_NE(env.Log().find("socket successfully binded on port - " + std::to_string(wanted)),
            std::string::npos);
}

TEST_F(RequestServerTest, WithoutPortTxtListensOn12009) {
  // With port.txt removed, the server falls back to 12009.
  ASSERT_EQ(unlink((env.CompanionFolder() + "/LocalState/port.txt").c_str()), 0);
  Start();
  EXPECT_EQ(port, 12009);
}

// The companion app runs on this computer: the agent listens on 127.0.0.1
// and nowhere else, not even on another address of the loopback network.
TEST_F(RequestServerTest, ListensOn127001Only) {
  Start();
  ASSERT_NE(port, 0);
  EXPECT_EQ(ListeningAddresses(port), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(ConnectError("127.0.0.2", port), ECONNREFUSED);
  EXPECT_EQ(ConnectError("127.0.0.1", port), 0);
}

TEST_F(RequestServerTest, PortInUseEndsTheProgram) {
  TcpListener taken;
  // The port is held by another listener, so bind fails with 98. The server shows and logs this,
  // ends the program with code 0 through the hook, and closes the log.
  env.WritePortFile(std::to_string(taken.Port()));
  Start();
  EXPECT_TRUE(WaitUntil([this] { return done.load(); }));
  listener.join();
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  std::string p = std::to_string(taken.Port());
  EXPECT_EQ(env.messages.Texts(),
            std::vector<std::string>{"Socket Thread ListenForPrintRequest1 - socket bind failed. "
                                     "There may be another application running on port " +
                                     p + ". Error Code - 98"});
  EXPECT_NE(env.Log().find("socket bind failed. Error code: 98 Address already in use\n"
                           "Socket Thread ListenForPrintRequest1 - socket failed to bind on "
                           "port - " + p + "\n"),
            std::string::npos)
      << env.Log();
  EXPECT_FALSE(agentlog::IsOpen());
}

TEST(CompanionPort, PortTextReadsLikeAnUnsigned16BitNumber) {
  struct {
    const char* word;
    uint16_t port;
  } cases[] = {{"9000", 9000}, {"9000abc", 9000}, {"abc", 0}, {"70000", 65535}, {"0", 0}};
  for (const auto& c : cases) EXPECT_EQ(companion::PortNumber(c.word), c.port) << c.word;
}

// The README's worked example: its network printer's config.txt (pointed at
// this test's printer) and its receipt, sent by node's ws as the page's
// JavaScript sends it. Expected bytes written out from the markup's rules.
TEST_F(RequestServerTest, ReadmeReceiptPrintsAsTheReadmeSays) {
  env.WriteFile("config.txt", "make=generic\nsize=80\nmaxcharsinaline=48\nprintemptyline=3\n"
                              "cutpaper=1\nreact_native_desktop=0\nqrcodewidth=0\n"
                              "interface=ip:127.0.0.1\nprinterport=" +
                                  std::to_string(printer.Port()) + "\n");
  // Settings are reset before reading, so only config.txt and the defaults decide the job.
  g_agentSettings = AgentSettings{};
  ASSERT_TRUE(ReadAgentConfig("config.txt", &g_agentSettings));
  Start();
  const std::string receipt =
      "<print> 1  0 <bc>CORNER SHOP</line><c>12 Market Street</line></line>"
      "Tea x2             4.00</line>Scones x1          2.50</line>"
      "<b>TOTAL              6.50</line><r>Thank you!</line>"
      "https://corner.example/r/1042</QRCODE>";
  ClientResult r = agenttest::RunNodeClient(
      {"--port", std::to_string(port), "--subprotocol", "chat", "--message", receipt});
  EXPECT_FALSE(r.Has("error")) << r.output;
  EXPECT_FALSE(r.Has("frame")) << r.output;
  EXPECT_EQ(r.Value("closed"), "1006") << r.output;
  const std::string crlf = "\r\n";
  // Centring gives (48 - 16) / 2 = 16 blanks for the address. Right alignment gives 48 - 10 = 38
  // blanks for "Thank you!". The QR tail adds no bytes.
  std::string expected = kInit +
                         // bold, centred: (48 - 11) / 2 blanks
                         kBoldOn + std::string(18, ' ') + "CORNER SHOP" + kBoldOff + kFeed +
                         std::string(16, ' ') + "12 Market Street" + crlf + crlf +
                         "Tea x2             4.00" + crlf + "Scones x1          2.50" + crlf +
                         kBoldOn + "TOTAL              6.50" + kBoldOff + kFeed +
                         std::string(38, ' ') + "Thank you!" + crlf +
                         crlf + crlf + crlf +  // printemptyline=3
                         agenttest::kCut;
  std::string got = Printed();
  EXPECT_EQ(got, expected) << Hex(got);
  EXPECT_TRUE(env.messages.Texts().empty());
}

}  // namespace
