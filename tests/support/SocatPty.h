#pragma once
#include "TestSupport.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

// A serial line made of two ptys joined by socat: the library opens
// PortPath(), the test plays the printer on the far end.
class SocatPty {
 public:
  SocatPty();
  ~SocatPty();
  bool ok() const { return farFd_ >= 0; }
  const std::string& PortPath() const { return portPath_; }
  // The far end's descriptor (non-blocking, raw), for peers that run their
  // own loop on it; -1 once killed.
  int FarFd() const { return farFd_; }

  bool WriteFar(const Bytes& bytes);
  // Reads up to n bytes from the far end, waiting at most timeoutMs in all.
  Bytes ReadFar(size_t n, int timeoutMs = 3000);
  // The far end goes away: socat ends and both ptys hang up.
  void Kill();

 private:
  TempDir dir_;
  std::string portPath_;
  std::string farPath_;
  pid_t pid_ = -1;
  int farFd_ = -1;
};

}  // namespace testsupport
