/*
 * Sends receipt steps over a TCP connection to the configured printer address and port, opened per
 * job; failures to create, connect or send are logged and shown with their error number, and a
 * failed send closes the socket.
 */
#include "RawTcpBackend.h"

#include "AgentLog.h"
#include "AgentMessageBox.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Logs the socket error and shows it with its number.
void ReportSocketError(const char* text) {
  // errno is saved first, since logging may overwrite it before it is shown.
  int error = errno;
  LogSocketError(text);
  char message[256];
  std::snprintf(message, sizeof message, "%s %ld", text, long(error));
  AgentMessageBox::Show(message);
}

}  // namespace

int32_t SendToNetworkPrinter(int socket, const uint8_t* bytes, size_t length) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
  // would end the process.
  ssize_t n = ::send(socket, bytes, length, MSG_NOSIGNAL);
  if (n < 0) {
    ReportSocketError(
        "Connected to Network Printer But Not able to send command. Please check the printer.");
    return -1;
  }
  return int32_t(n);
}

RawTcpBackend::~RawTcpBackend() {
  if (socket_ >= 0) ::close(socket_);
}

bool RawTcpBackend::Open() {
  const AgentSettings& s = g_agentSettings;
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    ReportSocketError("Socket Network printer - creation failed.");
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  int32_t port = DecimalValue(s.printerport);
  bool valid = port >= 1 && port <= 65535 &&
               inet_pton(AF_INET, s.printerAddress.c_str(), &address.sin_addr) == 1;
  address.sin_port = htons(uint16_t(port));
  // An invalid port or address sets EINVAL so the report shows that number, and connect is
  // skipped; a port of 0 or above 65535 fails the range check.
  if (!valid) errno = EINVAL;
  if (!valid || ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ReportSocketError("Not able to connect to Network Printer. Please check the printer.");
    ::close(socket_);
    socket_ = -1;
    return false;
  }
  return true;
}

void RawTcpBackend::Close() {
  if (socket_ < 0) return;
  if (::close(socket_) != 0) LogSocketError("Client: Cannot close \"SendingSocket\" socket.");
  socket_ = -1;
}

bool RawTcpBackend::Send(Step, const std::string& bytes) {
  // Any non-negative count is success, even when fewer bytes than asked went out.
  if (SendToNetworkPrinter(socket_, reinterpret_cast<const uint8_t*>(bytes.data()),
                           bytes.size()) != -1) {
    return true;
  }
  ::close(socket_);
  // Set to -1 so that neither Close nor the destructor closes the number again.
  socket_ = -1;
  return false;
}
