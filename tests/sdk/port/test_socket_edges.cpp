// Socket transports where a wrong result would pass unnoticed: a TCP send
// cut short by its time-out, and the socket time-out options.
#include "PortTestPeers.h"
#include "port/ZukTcpClientIO_win.h"
#include "port/ZukUdpClientIO_win.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <string>
#include <thread>

using namespace porttest;

namespace {

// A printer that stops reading fills the socket buffers: the write gives up
// at its time-out and reports what went out, which is exactly what the
// printer reads once it reads again.
TEST(TcpSend, CutShortByItsTimeOutReportsWhatThePeerReceives) {
  TcpListener listener;
  ASSERT_TRUE(listener.ok());
  const int small = 4096;  // the accepted socket's receive buffer, so it fills soon
  ASSERT_EQ(setsockopt(listener.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  LyrHandle h = Lyr_Port_OpenTcp(nullptr, "127.0.0.1", listener.Port(), 3000, 0);
  ASSERT_NE(h, nullptr);
  Fd printer = listener.Accept();
  ASSERT_TRUE(printer);

  const Bytes data = Pattern(32 << 20);
  const int32_t sent = Lyr_Port_Write(h, data.data(), int32_t(data.size()), 300);
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, int32_t(data.size())) << "the peer took every byte, so nothing was tested";

  // The close ends the sending direction and waits for the printer's side.
  std::thread closer([&] { EXPECT_EQ(Lyr_Port_Close(h), 1); });
  const Bytes got = ReadBytes(printer.get(), data.size(), 10000);
  printer.Reset();
  closer.join();
  ASSERT_EQ(got.size(), size_t(sent > 0 ? sent : 0));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << "the bytes sent, in order";
}

timeval Option(int fd, int name) {
  timeval tv{-1, -1};
  socklen_t length = sizeof tv;
  getsockopt(fd, SOL_SOCKET, name, &tv, &length);
  return tv;
}

// Set from milliseconds. The kernel keeps these in clock ticks, so the
// values are multiples of 20 ms, which every tick length gives back exactly.
TEST(SocketTimeOuts, AreSetFromMilliseconds) {
  TcpListener listener;
  ASSERT_TRUE(listener.ok());
  ZukTcpClientIO_win tcp;
  ASSERT_TRUE(tcp.Open(nullptr, "127.0.0.1", listener.Port(), 3000));
  Fd accepted = listener.Accept();
  ZukUdpClientIO_win udp;
  ASSERT_TRUE(udp.OpenWithoutReader("127.0.0.1", 0, "127.0.0.1", 9));

  struct Transport {
    const char* name;
    ZukSocketIO_win& io;
  } transports[] = {{"TCP", tcp}, {"UDP", udp}};
  const uint32_t values[] = {0, 20, 980, 1000, 1500, 60000, 4294967000u};
  for (const Transport& t : transports) {
    for (uint32_t ms : values) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(ms) + " ms");
      ASSERT_TRUE(t.io.SetReceiveTimeout(ms));
      ASSERT_TRUE(t.io.SetSendTimeout(ms));
      for (int name : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        const timeval tv = Option(t.io.SocketFd(), name);
        EXPECT_EQ(tv.tv_sec, time_t(ms / 1000));
        EXPECT_EQ(tv.tv_usec, suseconds_t(ms % 1000) * 1000);
      }
    }
  }
  accepted.Reset();  // the printer's side closes first, so the close need not wait
  tcp.Close();
  udp.Close();
}

}  // namespace
