/*
 * Starts socat in a child process to join two ptys, which it names by symlinks in a temporary
 * directory, then opens the far pty raw and non-blocking so the test can play the device. WriteFar
 * and ReadFar loop over that descriptor; Kill closes it and stops socat, and the destructor calls
 * Kill.
 */
#include "SocatPty.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

SocatPty::SocatPty() {
  portPath_ = dir_ / "port";
  farPath_ = dir_ / "far";
  pid_ = fork();
  if (pid_ == 0) {
    // The child sends its stdout and stderr to /dev/null; 127 is its exit status when socat cannot
    // be started.
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string a = "pty,raw,echo=0,link=" + portPath_;
    std::string b = "pty,raw,echo=0,link=" + farPath_;
    execlp("socat", "socat", a.c_str(), b.c_str(), (char*)nullptr);
    _exit(127);
  }
  if (pid_ < 0) return;
  // On a timeout farFd_ stays -1, so ok() reports false.
  if (!WaitUntil([&] { return FileExists(portPath_) && FileExists(farPath_); }, 5000)) return;
  farFd_ = open(farPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (farFd_ >= 0) {
    termios t{};
    tcgetattr(farFd_, &t);
    cfmakeraw(&t);
    tcsetattr(farFd_, TCSANOW, &t);
  }
}

SocatPty::~SocatPty() {
  Kill();
}

void SocatPty::Kill() {
  if (farFd_ >= 0) {
    close(farFd_);
    farFd_ = -1;
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    // Reaping socat leaves no zombie, and resetting pid_ makes a second Kill, such as the
    // destructor's, do nothing.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

bool SocatPty::WriteFar(const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(farFd_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += size_t(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{farFd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  // tcdrain waits until the written bytes have been transmitted before returning true.
  tcdrain(farFd_);
  return true;
}

Bytes SocatPty::ReadFar(size_t n, int timeoutMs) {
  Bytes out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < n && std::chrono::steady_clock::now() < end) {
    pollfd p{farFd_, POLLIN, 0};
    // poll only paces the loop in steps of up to 20 ms; the non-blocking read takes whatever has
    // come, and the loop stops at n bytes or at the deadline, possibly with fewer.
    poll(&p, 1, 20);
    uint8_t buf[4096];
    size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
    ssize_t r = read(farFd_, buf, want);
    if (r > 0) out.insert(out.end(), buf, buf + r);
  }
  return out;
}

}  // namespace testsupport
