// The start-up search with the library's real discovery, inside the network
// namespace in_netns.sh makes: printers answer from the far end of a veth
// pair (192.0.2.2 with a name, 192.0.2.3 without one).
#include "PortForm.h"
#include "ToolTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Plays two printers: one speaking the first discovery protocol (port 3289)
// with a name, one the second (port 22222), which never gives a name.
class Printers {
 public:
  Printers() {
    listenA_ = Bound(INADDR_ANY, 3289);
    listenB_ = Bound(INADDR_ANY, 22222);
    fromA_ = Bound(inet_addr("192.0.2.2"), 0);
    fromB_ = Bound(inet_addr("192.0.2.3"), 0);
    thread_ = std::thread([this] { Run(); });
  }
  // stop_ is set and the thread joined before any socket closes, because Run polls and reads these
  // descriptors until it sees the flag.
  ~Printers() {
    stop_ = true;
    thread_.join();
    for (int fd : {listenA_, listenB_, fromA_, fromB_}) ::close(fd);
  }
  bool ok() const { return listenA_ >= 0 && listenB_ >= 0 && fromA_ >= 0 && fromB_ >= 0; }
  // Counts every datagram read, before its length or tag is checked, so rejected requests count
  // too.
  std::atomic<int> requests{0};

 private:
  // Returns a UDP socket with address reuse and broadcast allowed, or -1 when bind fails; port 0
  // lets the system choose.
  static int Bound(in_addr_t address, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  // The 20 ms poll time-out bounds how long a set stop_ waits to end the loop; a time-out or poll
  // error just goes round again.
  void Run() {
    while (!stop_) {
      pollfd fds[] = {{listenA_, POLLIN, 0}, {listenB_, POLLIN, 0}};
      if (::poll(fds, 2, 20) <= 0) continue;
      for (const pollfd& p : fds) {
        if (!(p.revents & POLLIN)) continue;
        uint8_t buffer[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(p.fd, buffer, sizeof buffer, 0,
                               reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        ++requests;
        std::vector<uint8_t> reply;
        int replyFd;
        if (p.fd == listenA_) {
          // Only a 14-byte request with the six-byte tag is answered: 184 zero bytes carrying the
          // reply tag, the hardware address at 14 and "Kitchen" at 56.
          if (n != 14 || std::memcmp(buffer, "EPSONQ", 6) != 0) continue;
          reply.assign(184, 0);
          std::memcpy(reply.data(), "EPSONq", 6);
          const uint8_t mac[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
          std::memcpy(reply.data() + 14, mac, 6);
          std::memcpy(reply.data() + 56, "Kitchen", 7);
          replyFd = fromA_;
        } else {
          // Only a 28-byte request with the nine-byte tag is answered: 302 zero bytes carrying the
          // same tag and the hardware address at 78, and no name.
          if (n != 28 || std::memcmp(buffer, "STR_BCAST", 9) != 0) continue;
          reply.assign(302, 0);
          std::memcpy(reply.data(), "STR_BCAST", 9);
          const uint8_t mac[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
          std::memcpy(reply.data() + 78, mac, 6);
          replyFd = fromB_;
        }
        ::sendto(replyFd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                 len);
      }
    }
  }
  int listenA_, listenB_, fromA_, fromB_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The combo box's entry texts in list order.
QStringList Items(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

class NetSearch : public ::testing::Test {
 protected:
  // Puts back the library's own discovery and clears what is stored, so loadSettings meets an
  // empty store and begins the search the tests wait for. Every port-name source returns an empty
  // list.
  NetSearch() {
    NetPrinterDiscoverThread::setDiscoverFunction(nullptr);  // the library's
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
    g_workController = &controller;
    auto none = [] { return QStringList(); };
    form.setPortNameSources({none, none, none, none});
  }
  // The destructor body runs before members are destroyed, so the global pointer is cleared while
  // controller still exists.
  ~NetSearch() override { g_workController = nullptr; }
  WorkController controller;
  PortForm form;
  QSettings store{"com.vantri.dovemarkv3", "config_dovemark_en_us.h"};
  // Member initialisers run in declaration order, so form exists before these lookups.
  QComboBox* addresses = form.findChild<QComboBox*>("cbxNetAddress");
  QPushButton* search = form.findChild<QPushButton*>("btnSearchNetPrinter");
};

TEST_F(NetSearch, StartUpSearchFillsTheAddressList) {
  Printers printers;
  ASSERT_TRUE(printers.ok());
  form.loadSettings(&store);
  // The search button stays disabled for as long as the start-up search runs.
  EXPECT_FALSE(search->isEnabled());
  // The search runs its full time-out (about 3 to 4 s), answers repeating.
  ASSERT_TRUE(QTest::qWaitFor([&] { return search->isEnabled(); }, 15000));
  QStringList items = Items(addresses);
  // Three entries: both addresses plus the name that only the first printer returns.
  EXPECT_EQ(items.size(), 3) << items.join(",").toStdString();
  EXPECT_TRUE(items.contains("192.0.2.2"));
  EXPECT_TRUE(items.contains("Kitchen"));
  EXPECT_TRUE(items.contains("192.0.2.3"));
  EXPECT_EQ(addresses->currentText(), items.value(0));
  // More than two requests shows the queries repeat during the time-out instead of being sent
  // once.
  EXPECT_GT(printers.requests.load(), 2);
}

// No Printers object exists here, so no request gets an answer.
TEST_F(NetSearch, NoPrinterLeavesTheListEmptyAndClosingStopsTheSearch) {
  form.loadSettings(&store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return search->isEnabled(); }, 15000));
  EXPECT_EQ(addresses->count(), 0);
  search->click();
  EXPECT_FALSE(search->isEnabled());
  form.stopNetDiscover();  // returns once the library has seen the flag
  // Uses qWaitFor's default five-second limit, so a stop that never reaches the library fails the
  // test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return search->isEnabled(); }));
}

}  // namespace
