// The spooler transport and printer list against a CUPS server the test
// starts in a folder of its own, with raw queues whose device is a loopback
// listener playing the printer.
#include "PortTestPeers.h"
#include "TestSupport.h"
#include "discovery/ZukPrnIOEnumerator_win.h"
#include "platform/PlatformSpooler.h"
#include "port/ZukPrnIO_win.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using porttest::Bytes;
using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WaitUntil;

namespace {

// A loopback listener that takes one job per connection, as the socket
// backend sends them, and closes each once the job has ended.
class JobListener {
 public:
  // thread_ is declared last, so listener_, stop_, mutex_ and jobs_ are all built before Run
  // starts on the new thread.
  JobListener() : thread_([this] { Run(); }) {}
  // Run sees stop_ within one 50 ms accept wait, but a job still being read can hold the join for
  // up to 20 s.
  ~JobListener() {
    stop_ = true;
    thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }
  // Returns a copy taken under the lock, so callers never share jobs_ with the listener thread.
  std::vector<Bytes> Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
  }

 private:
  void Run() {
    while (!stop_) {
      // The short accept time-out is what lets the loop notice stop_.
      porttest::Fd c = listener_.Accept(50);
      if (!c) continue;
      // Reads at most 1 << 24 bytes (16 MiB) for up to 20000 ms and stores the result as one job.
      Bytes job = porttest::ReadBytes(c.get(), size_t(1) << 24, 20000);
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(job);
    }
  }

  porttest::TcpListener listener_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Bytes> jobs_;
  std::thread thread_;
};

// cupsd in a temporary folder, listening on a local socket only; libcups
// finds it through CUPS_SERVER.
class CupsServer {
 public:
  // Without root the constructor returns at once and ok_ stays false.
  CupsServer() {
    if (geteuid() != 0) return;  // cupsd runs as root
    // The backends run as lp, so the folder must be searchable by other users.
    chmod(dir_.path().c_str(), 0755);  // backends run as lp
    socket_ = dir_ / "cups.sock";
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log"})
      mkdir((dir_ / sub).c_str(), 0755);
    std::ofstream(dir_ / "conf/cups-files.conf")
        << "ServerRoot " << (dir_ / "conf") << "\nRequestRoot " << (dir_ / "spool")
        << "\nCacheDir " << (dir_ / "cache") << "\nStateDir " << (dir_ / "state")
        << "\nTempDir " << (dir_ / "tmp") << "\nErrorLog " << (dir_ / "log/error_log")
        << "\nAccessLog " << (dir_ / "log/access_log") << "\nPageLog " << (dir_ / "log/page_log")
        << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n"
        << "SystemGroup root\n";
    std::ofstream(dir_ / "conf/cupsd.conf")
        << "Listen " << socket_ << "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
        << "LogLevel warn\nPreserveJobHistory Yes\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
        << "</Policy>\n";
    // The child runs cupsd in the foreground with both configuration files, and exits with 127 if
    // the exec fails.
    pid_ = fork();
    if (pid_ == 0) {
      std::string conf = dir_ / "conf/cupsd.conf", files = dir_ / "conf/cups-files.conf";
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            (char*)nullptr);
      _exit(127);
    }
    // The server is taken as up once its socket file appears, with a 10 s limit; on failure ok_
    // stays false while the destructor still stops any child.
    if (pid_ < 0 || !WaitUntil([&] { return testsupport::FileExists(socket_); }, 10000)) return;
    // CUPS_SERVER is for child commands, while cupsSetServer points this process's libcups at the
    // socket.
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
    ok_ = true;
  }

  // SIGTERM ends cupsd, and waitpid reaps it so no zombie outlives the fixture.
  ~CupsServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    unsetenv("CUPS_SERVER");
  }

  bool ok() const { return ok_; }
  std::string Log() const { return testsupport::ReadFile(dir_ / "log/error_log"); }

  // A raw queue printing to a loopback port.
  bool AddRawQueue(const std::string& name, uint16_t port) {
    int status = -1;
    // The queue name is quoted for the shell, and -E enables the queue so it accepts jobs at once.
    RunCommand("lpadmin -h '" + socket_ + "' -p '" + name + "' -E -v socket://127.0.0.1:" +
                   std::to_string(port) + " 2>&1",
               &status);
    return status == 0;
  }

  struct Job {
    std::string title;
    ipp_jstate_t state;
  };
  // The queue's jobs of one kind (CUPS_WHICHJOBS_...), as the server tells.
  std::vector<Job> Jobs(const std::string& queue, int which) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users; a count of zero or less leaves the loop empty.
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    std::vector<Job> out;
    // A job without a title is recorded as an empty one.
    for (int i = 0; i < n; ++i) out.push_back({jobs[i].title ? jobs[i].title : "", jobs[i].state});
    cupsFreeJobs(n, jobs);
    return out;
  }

 private:
  TempDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

// printer_ is declared before cups_, so it is built first and destroyed last, and cupsd stops
// before the listener it prints to.
class SpoolerPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // cupsd needs root, so the test is skipped without it.
    if (geteuid() != 0) GTEST_SKIP() << "cupsd needs root";
    ASSERT_TRUE(cups_.ok()) << cups_.Log();
    ASSERT_TRUE(cups_.AddRawQueue(kQueue, printer_.Port())) << cups_.Log();
  }

  static constexpr const char* kQueue = "Receipt-1";
  JobListener printer_;
  CupsServer cups_;
};

TEST_F(SpoolerPort, EachFlushedRequestIsOneCompletedJobAndBytesArriveInOrder) {
  ZukPrnIO_win prn;
  ASSERT_TRUE(prn.Open(kQueue));
  const Bytes first = porttest::Pattern(70000, 1), second = porttest::Pattern(3000, 2);
  // Each Flush ends one job: the first holds the 70000 bytes and the second the two writes of 1000
  // and 2000 bytes joined.
  EXPECT_EQ(prn.WriteAll(first.data(), int(first.size()), 10000), int(first.size()));
  prn.Flush();
  EXPECT_EQ(prn.Write(second.data(), 1000, 10000), 1000);
  EXPECT_EQ(prn.Write(second.data() + 1000, 2000, 10000), 2000);
  prn.Flush();
  prn.Flush();  // an empty document makes no job
  prn.Close();

  // Two jobs exactly, so the second empty Flush added none; the server may take up to 30 s to
  // finish them.
  ASSERT_TRUE(WaitUntil([&] { return cups_.Jobs(kQueue, CUPS_WHICHJOBS_COMPLETED).size() == 2; },
                        30000))
      << cups_.Log();
  EXPECT_TRUE(cups_.Jobs(kQueue, CUPS_WHICHJOBS_ACTIVE).empty());
  for (const auto& job : cups_.Jobs(kQueue, CUPS_WHICHJOBS_ALL)) {
    EXPECT_EQ(job.title, "PrinterIO");
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
  }
  // The jobs reach the listener in the order they were flushed.
  ASSERT_TRUE(WaitUntil([&] { return printer_.Jobs().size() == 2; }, 10000));
  EXPECT_EQ(printer_.Jobs()[0], first);
  EXPECT_EQ(printer_.Jobs()[1], second);
}

TEST_F(SpoolerPort, OpensOnlyAPrinterTheServerHasAndReadsNothing) {
  ZukPrnIO_win prn;
  // Unknown names, the empty name and names with a slash, space or # are all refused.
  for (const char* name : {"Missing", "", "Receipt-1/../../jobs", "Receipt 1", "Receipt-1#x"})
    EXPECT_FALSE(prn.Open(name)) << name;
  ASSERT_TRUE(prn.Open(kQueue));
  // The spooler transport is write only: its input counts as closed and Read returns -1.
  EXPECT_TRUE(prn.IsInputClosed());
  uint8_t b;
  EXPECT_EQ(prn.Read(&b, 1, 100), -1) << "write only";
  prn.Close();
  // An open and close with nothing written leaves no job behind.
  EXPECT_TRUE(cups_.Jobs(kQueue, CUPS_WHICHJOBS_ALL).empty()) << "nothing written, no job";
}

TEST_F(SpoolerPort, ThePrinterListHoldsTheQueuesInUtf8AndUtf16) {
  const std::string kitchen = "K\xC3\xBC" "che";  // Küche
  ASSERT_TRUE(cups_.AddRawQueue(kitchen, printer_.Port())) << cups_.Log();
  ZukPrnIOEnumerator_win printers;

  uint32_t total = 0;
  // A null buffer returns no names and only the size needed.
  EXPECT_EQ(printers.Enumerate(nullptr, 0, &total), 0);
  const std::string expected = kitchen + '\0' + kQueue + '\0' + '\0';
  // Kitchen is 6 bytes in UTF-8, so total is 6 + 2 + 9 + 2 = 19, one more than the 18-byte
  // expected list, and only that prefix is compared.
  EXPECT_EQ(total, kitchen.size() + 2 + std::string(kQueue).size() + 2);
  std::string narrow(total, '\x7f');
  EXPECT_EQ(printers.Enumerate(&narrow[0], total, &total), 2);
  EXPECT_EQ(narrow.substr(0, expected.size()), expected);

  char16_t wide[4096] = {};
  // The buffer size is given in bytes, here 8192.
  EXPECT_EQ(printers.EnumerateW(wide, sizeof wide, &total), 2);
  const std::u16string wideExpected =
      std::u16string(u"K\u00FCche") + u'\0' + u"Receipt-1" + u'\0' + u'\0';
  EXPECT_EQ(std::u16string(wide, wideExpected.size()), wideExpected);
  // Küche is 5 UTF-16 units and Receipt-1 is 9, so total is 2*6 + 2 + 2*10 + 2 = 36 bytes.
  EXPECT_EQ(total, 2u * (5 + 1) + 2 + 2u * (9 + 1) + 2);
}

}  // namespace
